// One zlib stream (RFC 1950) deflated on every core: the data is cut into chunks of a fixed
// size, each chunk deflated on its own with the 32 KB before it as its dictionary and ended
// by a full flush, and the chunks joined with one header and one Adler-32 of the whole.
// The chunks depend only on the data and the chunk size, so the stream is the same bytes
// whatever the number of threads, and any zlib reader inflates it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// zlib's strategies, without its header.
enum class TDeflateStrategy { dsDefault, dsFiltered };

// Raw bytes per chunk: large enough that the flush at its end costs nothing measurable,
// small enough that a picture of a few megabytes keeps every core busy.
constexpr size_t DefaultDeflateChunk = size_t{256} * 1024;

// Level 0..9 (zlib's). Progress, when set, is called on the calling thread with the raw
// bytes deflated so far, in increasing order. Raises EOutOfResources when zlib cannot get
// its memory.
std::vector<uint8_t> DeflateZlibChunked(const uint8_t* Data, size_t Size, int Level, TDeflateStrategy Strategy,
                                        size_t ChunkSize = DefaultDeflateChunk,
                                        const std::function<void(size_t Done)>& Progress = {});
