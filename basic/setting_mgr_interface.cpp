#include "basic/setting_mgr_interface.h"

#include "basic/conf_key.h"
#include "basic/conf_key_factory.h"
#include "basic/setting_client_interface.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>

namespace basic {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The whole file, line by line, each line followed by a newline; a carriage return
// ending a line (a file written on Windows) is dropped.
int read_text(const std::string& path, std::string& text)
{
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return SettingMgrInterface::k_error_open_read;
    }
    std::string raw;
    char buffer[4096];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof(buffer), file.get());
        raw.append(buffer, n);
        if (static_cast<long long>(raw.size()) > SettingMgrInterface::k_max_file_size) {
            return SettingMgrInterface::k_error_read;
        }
        if (n < sizeof(buffer)) {
            if (std::ferror(file.get())) {
                return SettingMgrInterface::k_error_read;
            }
            break;
        }
    }
    text.clear();
    text.reserve(raw.size() + 1);
    std::size_t start = 0;
    while (start < raw.size()) {
        std::size_t end = raw.find('\n', start);
        if (end == std::string::npos) {
            end = raw.size();
        }
        std::size_t line_end = end;
        if (line_end > start && raw[line_end - 1] == '\r') {
            --line_end;
        }
        text.append(raw, start, line_end - start);
        text += '\n';
        start = end + 1;
    }
    return 0;
}

}  // namespace

void SettingMgrInterface::add_client(SettingClientInterface* client)
{
    if (client != nullptr && std::find(clients_.begin(), clients_.end(), client) == clients_.end()) {
        clients_.push_back(client);
    }
}

int SettingMgrInterface::save_to_file(const std::string& path)
{
    std::string text;
    int error = 0;
    try {
        ConfKeyMulti root("Default");
        prepare_save(root, path, error);
        for (auto* client : clients_) {
            if (error != 0) {
                break;
            }
            error = client->save_settings(root);
        }
        after_save(root, path, error);
        if (error != 0) {
            return error;
        }
        // A name or value that the format cannot carry throws here; the file stays as it was.
        root.do_write_to_string(text, 0);
    } catch (const std::exception&) {
        return k_error_write;
    }
    text += '\n';

    // Text mode: the line ends of the system the file is written on.
    File file(std::fopen(path.c_str(), "w"));
    if (!file) {
        return k_error_open_write;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    const bool closed = std::fclose(file.release()) == 0;
    return written && closed ? 0 : k_error_write;
}

int SettingMgrInterface::load_from_file(const std::string& path)
{
    std::string text;
    int error = read_text(path, text);
    if (error != 0) {
        return error;
    }
    ConfKeyFactory factory;
    std::unique_ptr<ConfKeyInterface> key = factory.create_from_text(text);
    // A root read only part of the way is refused: a broken file changes nothing.
    if (factory.get_error() != 0) {
        return factory.get_error() + k_reader_code_offset;
    }
    if (!key) {
        return k_reader_code_offset;  // an empty file: the reader's code 0 minus 1024
    }
    std::unique_ptr<ConfKeyMulti> root;
    if (auto* multi = dynamic_cast<ConfKeyMulti*>(key.get())) {
        key.release();
        root.reset(multi);
    } else if (auto* data = dynamic_cast<ConfKeyData*>(key.get());
               data != nullptr && data->get_value_multi() != nullptr && data->get_value_multi()->get_value_count() == 0) {
        // An empty section reads back as a data key holding an empty list.
        root = std::make_unique<ConfKeyMulti>(data->get_name());
    } else {
        return k_error_bad_root;
    }

    try {
        check_loaded_root(*root, path, error);
        for (auto* client : clients_) {
            if (error != 0) {
                break;
            }
            error = client->load_settings(*root);
        }
        after_load(*root, path, error);
    } catch (const std::exception&) {
        return error != 0 ? error : k_error_read;
    }
    return error;
}

}  // namespace basic
