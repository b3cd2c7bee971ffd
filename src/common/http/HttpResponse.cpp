/*
 * Serves body bytes from the owned transfer on the reader's thread: read and available drive the
 * network only when the buffer is empty.
 */
#include "common/http/HttpResponse.h"

#include "common/http/HttpTransfer.h"
#include "common/memory/Mem.h"

namespace zcore {

void* HttpResponse::operator new(size_t size, const std::nothrow_t&) noexcept {
  void* p = nullptr;
  return mem_alloc_raw(size, &p) == kOk ? p : nullptr;
}

void HttpResponse::operator delete(void* p) noexcept { mem_free_raw(&p); }

HttpResponse::~HttpResponse() { delete m_transfer; }

uint32_t HttpResponse::read(void* buffer, uint32_t n) {
  if (!m_transfer) return 0;
  if (m_transfer->buffered() == 0) m_transfer->await_data();
  const uint32_t count = m_transfer->take(buffer, n);
  // A count of 0 is not enough, as n may be 0 or the transfer may have failed; the end needs a
  // drained buffer and a completed transfer.
  if (count == 0 && m_transfer->buffered() == 0 && m_transfer->completed()) m_end = true;
  m_read += count;
  return count;
}

int32_t HttpResponse::available() {
  if (!m_transfer) return -1;
  if (m_transfer->buffered() == 0) m_transfer->await_data();
  if (m_transfer->buffered() > 0) return static_cast<int32_t>(m_transfer->buffered());
  return m_transfer->completed() ? 0 : -1;
}

}  // namespace zcore
