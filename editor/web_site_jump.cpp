/*
 * Builds the web-jump address from the fixed page, the product id and the version, adds an action
 * for updates, presets and documentation, and opens it through the stored opener.
 */
#include "editor/web_site_jump.h"

#include "sys/open_url.h"

#include <cstdio>

WebSiteJump::WebSiteJump() : opener_(&sys::open_url) {}

std::string WebSiteJump::address(int kind)
{
    char query[64];
    std::snprintf(query, sizeof(query), "productid=%ld&version=%d", k_product_id, k_version);
    std::string text = std::string(k_jump_page) + query;
    switch (kind) {
    case k_updates:
        return text + "&action=update";
    case k_presets:
        return text + "&action=preset";
    case k_documentation:
        return text + "&action=documentation";
    default:
        return text;
    }
}

// Without an opener the answer is -1.
int WebSiteJump::jump(int kind) const { return opener_ ? opener_(address(kind).c_str()) : -1; }
