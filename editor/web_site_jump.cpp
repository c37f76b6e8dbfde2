#include "editor/web_site_jump.h"

#include "sys/open_url.h"

#include <cstdio>

WebSiteJump::WebSiteJump() : opener_(&sys::open_url) {}

std::string WebSiteJump::address(int kind)
{
    char query[64];
    std::snprintf(query, sizeof(query), "productid=%ld&version=%d", product_id, version);
    std::string text = std::string(jump_page) + query;
    switch (kind) {
    case updates:
        return text + "&action=update";
    case presets:
        return text + "&action=preset";
    case documentation:
        return text + "&action=documentation";
    default:
        return text;
    }
}

int WebSiteJump::jump(int kind) const { return opener_ ? opener_(address(kind).c_str()) : -1; }
