#pragma once
// Saving and loading the settings of a list of clients to and from a setting file in
// the key text format (basic/conf_key.h).

#include <string>
#include <vector>

namespace basic {

class ConfKeyMulti;
class SettingClientInterface;

// Runs save and load for its clients, in registration order. User-interface thread only.
// The hooks let a derived manager add a header and check it; the base leaves them empty.
class SettingMgrInterface {
public:
    // Error codes of save_to_file and load_from_file (a client's own code passes through).
    static constexpr int k_error_bad_root = -1016;       // root neither a multi key nor an empty list
    static constexpr int k_error_write = -1017;          // writing the file (or its text) failed
    static constexpr int k_error_open_write = -1018;     // the file cannot be opened for writing
    static constexpr int k_error_read = -1019;           // reading the file failed (or it is too big)
    static constexpr int k_error_open_read = -1020;      // the file cannot be opened for reading
    static constexpr int k_reader_code_offset = -1024;   // added to the key reader's code
    // Setting files are small; a larger file is refused as a read failure.
    static constexpr long long k_max_file_size = 16LL * 1024 * 1024;

    virtual ~SettingMgrInterface() = default;

    // Appends `client` (not owned; it must outlive this manager or be removed first)
    // unless it is already registered; a null client is ignored.
    void add_client(SettingClientInterface* client);
    int get_client_count() const { return static_cast<int>(clients_.size()); }

    // Writes the root "Default" (renamed by the hooks) with each client's keys. 0 or an
    // error code; the file is not touched when the text cannot be made.
    int save_to_file(const std::string& path);
    // Reads the file and hands its root to each client until one fails. A file that does
    // not read completely loads nothing. 0, or the first error met.
    int load_from_file(const std::string& path);

protected:
    // 1: check the root that was read; set `error` to refuse it.
    virtual void check_loaded_root(ConfKeyMulti& root, const std::string& path, int& error) {}
    // 2: after the clients have loaded.
    virtual void after_load(ConfKeyMulti& root, const std::string& path, int& error) {}
    // 3: before the clients save (rename the root, add a header).
    virtual void prepare_save(ConfKeyMulti& root, const std::string& path, int& error) {}
    // 4: after the clients have saved.
    virtual void after_save(ConfKeyMulti& root, const std::string& path, int& error) {}

private:
    std::vector<SettingClientInterface*> clients_;
};

}  // namespace basic
