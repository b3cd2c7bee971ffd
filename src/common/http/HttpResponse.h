#pragma once
// The body of an HTTP reply, read in chunks. It owns the connection and the
// request that HttpClient::take_response handed over and closes them when
// destroyed. At most HttpTransfer::kBufferBytes of body are held ahead of
// the reader; the rest waits on the network.
#include <cstddef>
#include <cstdint>
#include <new>

namespace zcore {

class HttpTransfer;

class HttpResponse {
 public:
  explicit HttpResponse(HttpTransfer* transfer) : m_transfer(transfer) {}
  ~HttpResponse();
  HttpResponse(const HttpResponse&) = delete;
  HttpResponse& operator=(const HttpResponse&) = delete;

  // Allocated through mem_alloc, so tests can make take_response fail.
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* p) noexcept;

  // Reads up to n body bytes, waiting for the first of them; gives the count
  // read. 0 at the end of the body (the end flag is then set) or when the
  // transfer failed, timed out or was cancelled (the end flag stays clear).
  uint32_t read(void* buffer, uint32_t n);

  // Body bytes that can be read without waiting, after waiting for at least
  // one: 0 at the end of the body, -1 when the transfer failed.
  int32_t available();

  bool at_end() const { return m_end; }
  uint64_t bytes_read() const { return m_read; }

 private:
  HttpTransfer* m_transfer;  // owned
  bool m_end = false;
  uint64_t m_read = 0;
};

}  // namespace zcore
