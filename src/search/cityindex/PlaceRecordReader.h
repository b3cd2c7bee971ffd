#pragma once
// Readers of the city index's ".dat" file: name blocks and place records.
//
// A name block is a packed count, then per entry a packed language code, a
// packed length L and L bytes of UTF-8. A place record is its name block,
// two attributes, x and y of the position, the corners x0, y0 and x1, y1
// of its box and the offset of a second name block (0 for none), all
// packed numbers. Both answer 0, or 2 when the file is not open (or the
// record's file cannot be opened or positioned).
#include <cstdint>

#include "common/text/GString.h"

namespace zcore {

class GFile;
class PlaceRecord;
struct CityIndexFiles;

// Reads one block and yields in out (no value for an empty block) the
// taken entry: with language 172 the last entry, else the last one with
// that code, else the first. Others are skipped by seeking; a failing
// position or seek ends the block with its status. A block whose count
// runs past the end of the file stops there, and a length beyond it reads
// the bytes present only. UTF-8 that is not valid yields the units decoded
// before the fault, terminated. A skip to the end of the file or beyond
// ends the block.
uint32_t read_name_block(GFile& file, uint32_t language, GString& out);

// Opens the files' ".dat" read-only, reads the record at offset into
// record with the language asked for (under which its names are added),
// and closes it. A record cut short keeps the values read so far.
uint32_t read_place_record(const CityIndexFiles& files, uint32_t offset, uint32_t language, PlaceRecord& record);

}  // namespace zcore
