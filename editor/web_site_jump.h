#pragma once
// The product's web pages: one web-jump address with the product id, the version and the
// page wanted, opened in the user's browser. Editor's window thread.

#include <functional>
#include <string>

class WebSiteJump {
public:
    // Page kinds, as the setup menu names them.
    static constexpr int k_product_info = 2;
    static constexpr int k_updates = 3;
    static constexpr int k_presets = 4;
    static constexpr int k_documentation = 5;

    static constexpr const char* k_jump_page = "https://kestrel.example/webjump?";
    static constexpr long k_product_id = 71;
    // Version 1.00 packed as hexadecimal digits.
    static constexpr int k_version = 0x100;

    // Opens an address; answers 0 or -1 (sys::open_url by default).
    using Opener = std::function<int(const char* address)>;

    WebSiteJump();
    explicit WebSiteJump(Opener opener) : opener_(std::move(opener)) {}

    // The jump page, "productid=71&version=256", then "&action=..." for every page but
    // the product information. An unknown kind gives the product information.
    static std::string address(int kind);
    // Opens the page; 0, or -1 when the browser could not be started.
    int jump(int kind) const;

private:
    Opener opener_;
};
