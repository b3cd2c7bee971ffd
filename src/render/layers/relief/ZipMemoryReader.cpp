/*
 * Lets minizip unpack an archive that lies in a byte buffer, through file callbacks that work on a
 * cursor. The constructor passes the address of m_cursor as the opaque pointer, mem_open returns
 * it as the stream, and reading, seeking and telling then use its position. The open handle
 * therefore points into the reader itself, which has to stay at its address until the destructor
 * closes the handle; copying is deleted for that reason too.
 */
#include "render/layers/relief/ZipMemoryReader.h"

#include <minizip/unzip.h>

#include <cstring>

namespace zcore {

namespace {

using MemoryCursor = ZipMemoryReader::Cursor;

voidpf ZCALLBACK mem_open(voidpf opaque, const void* /*name*/, int /*mode*/) {
  static_cast<MemoryCursor*>(opaque)->pos = 0;
  return opaque;
}

uLong ZCALLBACK mem_read(voidpf /*opaque*/, voidpf stream, void* buf, uLong size) {
  auto* f = static_cast<MemoryCursor*>(stream);
  // The position never passes the size, since reads are clipped and mem_seek refuses such targets,
  // so this cannot wrap. With 10 bytes, position 8 and a request for 5, 2 bytes are delivered.
  const uint64_t left = f->size - f->pos;
  const uint64_t n = size < left ? size : left;
  if (n) std::memcpy(buf, f->data + f->pos, n);
  f->pos += n;
  return static_cast<uLong>(n);
}

uLong ZCALLBACK mem_write(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK mem_tell(voidpf /*opaque*/, voidpf stream) { return static_cast<MemoryCursor*>(stream)->pos; }

long ZCALLBACK mem_seek(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
  auto* f = static_cast<MemoryCursor*>(stream);
  uint64_t base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = f->pos; break;
    case ZLIB_FILEFUNC_SEEK_END: base = f->size; break;
    default: return -1;
  }
  // Compares with the room left after base, because base + offset could wrap. From the end only
  // offset 0 is accepted, and a refused seek leaves the position as it was.
  if (offset > f->size - base) return -1;
  f->pos = base + offset;
  return 0;
}

// Nothing to release: the stream is the reader's own member.
int ZCALLBACK mem_close(voidpf, voidpf) { return 0; }
int ZCALLBACK mem_error(voidpf, voidpf) { return 0; }

}  // namespace

ZipMemoryReader::ZipMemoryReader(const uint8_t* data, uint32_t size) : m_cursor{data, data ? size : 0u, 0} {
  if (!data || size == 0) return;
  zlib_filefunc64_def io{};
  io.zopen64_file = mem_open;
  io.zread_file = mem_read;
  io.zwrite_file = mem_write;
  io.ztell64_file = mem_tell;
  io.zseek64_file = mem_seek;
  io.zclose_file = mem_close;
  io.zerror_file = mem_error;
  io.opaque = &m_cursor;
  // mem_open ignores the name. When minizip finds no zip structure the handle stays null, which
  // is_open reports.
  m_zip = unzOpen2_64("", &io);
}

ZipMemoryReader::~ZipMemoryReader() {
  if (m_zip) unzClose(m_zip);
}

std::string ZipMemoryReader::comment() const {
  if (!m_zip) return {};
  char text[257] = {};
  const int n = unzGetGlobalComment(m_zip, text, sizeof text - 1);
  return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

bool ZipMemoryReader::read_first_file(uint64_t expected, std::vector<uint8_t>& out) {
  out.clear();
  if (!m_zip || unzGoToFirstFile(m_zip) != UNZ_OK) return false;
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  // The declared length is checked before anything is allocated.
  if (info.uncompressed_size != expected || expected > 0x7FFFFFFF || unzOpenCurrentFile(m_zip) != UNZ_OK)
    return false;
  // The extra byte exposes a stream longer than declared: with 8 expected, a ninth byte makes got
  // 9 and the comparison below fails.
  std::vector<uint8_t> bytes(expected + 1);
  uint64_t got = 0;
  int n = 0;
  while (got < bytes.size() &&
         (n = unzReadCurrentFile(m_zip, bytes.data() + got, static_cast<unsigned>(bytes.size() - got))) > 0)
    got += static_cast<uint64_t>(n);
  // A stream longer or shorter than declared, or a bad checksum, fails.
  const bool closed = unzCloseCurrentFile(m_zip) == UNZ_OK;
  if (n < 0 || got != expected || !closed) return false;
  bytes.resize(expected);
  // Handed over only on success; after a failure out stays empty.
  out = std::move(bytes);
  return true;
}

}  // namespace zcore
