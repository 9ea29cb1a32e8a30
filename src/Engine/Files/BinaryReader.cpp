/*
 * Loads a file into memory and decodes fields from it through a moving position. The reads rest on
 * Has, which checks the bytes left and records the first shortage, after which the reads give zero
 * or empty results until a file is opened again.
 */
#include "Engine/Files/BinaryReader.h"

#include "Engine/Compression/CompressedFile.h"
#include "Engine/Files/FileSystem.h"

#include <bit>

namespace Engine {

ErrorCode BinaryReader::OpenFile(std::string_view path) {
    _Position = 0;
    _Error = FileSystem::ReadBytes(path, _Bytes);
    if (_Error != ErrorCode::Ok) _Bytes.clear();
    return _Error;
}

ErrorCode BinaryReader::OpenCompressedFile(std::string_view path) {
    _Position = 0;
    std::vector<std::uint8_t> raw;
    _Error = FileSystem::ReadBytes(path, raw);
    if (_Error == ErrorCode::Ok) _Error = CompressedFile::Decode(raw, _Bytes);
    if (_Error != ErrorCode::Ok) _Bytes.clear();
    return _Error;
}

bool BinaryReader::Has(std::size_t size) {
    if (_Error != ErrorCode::Ok) return false;
    // Subtracting from the size cannot wrap, as _Position stays within the content; _Position +
    // size could, for a huge size.
    if (_Bytes.size() - _Position < size) {
        _Error = ErrorCode::FileEof;
        return false;
    }
    return true;
}

std::uint64_t BinaryReader::Take(std::size_t size) {
    if (!Has(size)) return 0;
    std::uint64_t v = 0;
    // Goes from the last byte down: 34 12 gives 0x12, then 0x1234.
    for (std::size_t i = size; i-- > 0;) v = (v << 8) | _Bytes[_Position + i];
    _Position += size;
    return v;
}

float BinaryReader::ReadFloat() { return std::bit_cast<float>(ReadU32()); }
double BinaryReader::ReadDouble() { return std::bit_cast<double>(ReadU64()); }

std::string BinaryReader::ReadString() {
    const std::uint32_t size = ReadU32();
    // Checked before the string is built, so a corrupt length allocates nothing.
    if (!Has(size)) return {};
    std::string text(reinterpret_cast<const char*>(_Bytes.data() + _Position), size);
    _Position += size;
    return text;
}

std::vector<std::uint8_t> BinaryReader::ReadBytes(std::size_t count) {
    if (!Has(count)) return {};
    std::vector<std::uint8_t> out(_Bytes.begin() + static_cast<std::ptrdiff_t>(_Position),
                                  _Bytes.begin() + static_cast<std::ptrdiff_t>(_Position + count));
    _Position += count;
    return out;
}

void BinaryReader::Seek(std::size_t position) {
    if (position > _Bytes.size()) {
        _Error = ErrorCode::FileEof;
        _Position = _Bytes.size();
        return;
    }
    // An earlier failure stays: moving back does not make reads work again.
    _Position = position;
}

} // namespace Engine
