#include "preset/bank_manager.h"

#include "preset/bank_error.h"
#include "preset/byte_order.h"

#include <algorithm>
#include <cstring>

namespace fxbase {

namespace {

constexpr std::size_t k_body_head_size = 8;

}  // namespace

void BankManager::set_nbr_prog(int n)
{
    programs_.resize(static_cast<std::size_t>(std::max(n, 0)));
}

void BankManager::set_prog(int i, const ProgramSlot& slot)
{
    programs_[static_cast<std::size_t>(i)].copy_from(slot);
}

void BankManager::get_prog(int i, ProgramSlot& slot) const
{
    slot.copy_from(programs_[static_cast<std::size_t>(i)]);
}

std::size_t BankManager::get_record_size() const
{
    // The stride is taken from the largest record, not from program 0 alone, so a bank
    // whose programs differ in size still fits the buffer get_size() promised.
    std::size_t stride = 0;
    for (const ProgramSlot& p : programs_) {
        stride = std::max(stride, p.get_size());
    }
    return stride;
}

int BankManager::read(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < k_body_head_size) {
        return bank_error::k_parse;
    }
    const std::int32_t count = load_i32_be(data);
    const std::int32_t stride = load_i32_be(data + 4);
    if (count < 0 || stride < 0) {
        return bank_error::k_parse;
    }
    const std::uint64_t records = static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(stride);
    if (records > size - k_body_head_size) {
        return bank_error::k_parse;
    }
    // A record needs its head and a name byte; this also keeps a zero stride from letting
    // a huge count allocate programs that no byte backs.
    if (count > 0 && static_cast<std::size_t>(stride) <= ProgramSlot::k_record_head_size) {
        return bank_error::k_parse;
    }

    // count x stride fits in the bytes given, so the vector is bounded by the input.
    std::vector<ProgramSlot> programs(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const std::uint8_t* record = data + k_body_head_size + i * static_cast<std::size_t>(stride);
        if (programs[i].read(record, static_cast<std::size_t>(stride)) != 0) {
            return bank_error::k_parse;
        }
    }
    programs_.swap(programs);
    return 0;
}

int BankManager::write(std::uint8_t* data) const
{
    const std::size_t stride = get_record_size();
    store_u32_be(data, static_cast<std::uint32_t>(programs_.size()));
    store_u32_be(data + 4, static_cast<std::uint32_t>(stride));
    std::uint8_t* record = data + k_body_head_size;
    for (const ProgramSlot& p : programs_) {
        const int rc = p.write(record);
        if (rc != 0) {
            return rc;
        }
        std::memset(record + p.get_size(), 0, stride - p.get_size());
        record += stride;
    }
    return 0;
}

std::size_t BankManager::get_size() const
{
    return k_body_head_size + programs_.size() * get_record_size();
}

}  // namespace fxbase
