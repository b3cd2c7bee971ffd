/*
 * Supplies four HTTP header blocks that vary the content type, the case of the field names and the
 * length, which is ordinary, absent, zero or too large for 32 bits.
 */
#include <string>

#include "seeds/SeedRegistry.h"

ZGEO_SEEDS(fuzz_reply_headers) {
  const char* blocks[] = {
      "HTTP/1.1 200 OK\r\nContent-Type: application/x-zgeo\r\nContent-Length: 1234\r\n\r\n",
      "HTTP/1.1 200 OK\r\ncontent-type: image/jpeg\r\nConnection: close\r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: 0\r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 99999999999\r\n\r\n",
  };
  zgeo_seeds::Seeds seeds;
  for (const char* b : blocks) {
    const std::string s(b);
    seeds.emplace_back(s.begin(), s.end());
  }
  return seeds;
}
