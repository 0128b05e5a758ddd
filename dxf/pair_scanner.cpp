#include "dxf/pair_scanner.h"

#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

// On x86-64 the line breaks are compared 16 bytes at once (SSE2); elsewhere
// in plain words. The AddressSanitizer builds take the plain words too, so
// that the tests run through both.
#if defined(__SANITIZE_ADDRESS__)
#define ORVELINE_SCAN_PORTABLE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVELINE_SCAN_PORTABLE 1
#endif
#endif
#if (defined(__SSE2__) || defined(_M_X64)) && !defined(ORVELINE_SCAN_PORTABLE)
#include <emmintrin.h>
#define ORVELINE_SCAN_SSE2 1
#endif

#include "dxf/conversions.h"
#include "dxf/dxf_errors.h"
#include "dxf/large_memory.h"

#ifdef ORVELINE_FUZZ_CHUNK_BYTES
std::size_t PairChunkBytes = ORVELINE_FUZZ_CHUNK_BYTES;
#else
std::size_t PairChunkBytes = std::size_t{1} << 19;
#endif

namespace {

// A group code of exactly three characters, blanks before digits ("  0",
// " 10", "330"), followed by CR or LF; read without a branch per character.
inline bool IsPaddedCode(const char* P, std::int32_t& Code) {
  const unsigned d0 = static_cast<unsigned char>(P[0] - '0');
  const unsigned d1 = static_cast<unsigned char>(P[1] - '0');
  const unsigned d2 = static_cast<unsigned char>(P[2] - '0');
  const bool blank0 = P[0] == ' ', blank1 = P[1] == ' ';
  const bool ok =
      (d2 <= 9) & ((d1 <= 9) | blank1) & ((d0 <= 9 && !blank1) | blank0) & ((P[3] == '\r') | (P[3] == '\n'));
  Code = static_cast<std::int32_t>((blank0 ? 0 : d0 * 100) + (blank1 ? 0 : d1 * 10) + d2);
  return ok;
}

// The first CR or LF from p on, eight bytes at a time.
inline const char* FindLineBreak(const char* P, const char* End) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
    while (End - P >= 8) {
      std::uint64_t word;
      std::memcpy(&word, P, 8);
      const std::uint64_t lf = word ^ (kOnes * '\n'), cr = word ^ (kOnes * '\r');
      // The lowest flagged byte is exactly the first LF or CR.
      const std::uint64_t hits = (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs;
      if (hits != 0) return P + (std::countr_zero(hits) >> 3);
      P += 8;
    }
  }
  while (P < End && *P != '\n' && *P != '\r') ++P;
  return P;
}

// The line breaks of a block of 64 bytes as bit masks: bit i stands for
// byte i.
constexpr std::size_t kBlockBytes = 64;
struct TBreakBits {
  std::uint64_t Cr, Lf;
};

#ifdef ORVELINE_SCAN_SSE2
inline TBreakBits BreakBitsOf(const char* P) {
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  TBreakBits bits{0, 0};
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16 * i));
    bits.Cr |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)))} << (16 * i);
    bits.Lf |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))} << (16 * i);
  }
  return bits;
}
#else
// Eight bytes at a time in a plain word: each byte equal to C flagged in its
// high bit exactly (no borrow between bytes), the flags gathered into eight
// bits.
inline std::uint64_t ByteBits(std::uint64_t Word, char C) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kLows = 0x7f7f7f7f7f7f7f7fULL;
  const std::uint64_t x = Word ^ (kOnes * static_cast<unsigned char>(C));
  const std::uint64_t zeros = ~(((x & kLows) + kLows) | x | kLows);
  return ((zeros >> 7) * 0x0102040810204080ULL) >> 56;
}

inline TBreakBits BreakBitsOf(const char* P) {
  TBreakBits bits{0, 0};
  for (int i = 0; i < 8; ++i) {
    if constexpr (std::endian::native == std::endian::little) {
      std::uint64_t word;
      std::memcpy(&word, P + 8 * i, 8);
      bits.Cr |= ByteBits(word, '\r') << (8 * i);
      bits.Lf |= ByteBits(word, '\n') << (8 * i);
    } else {
      for (int j = 0; j < 8; ++j) {
        bits.Cr |= std::uint64_t{P[8 * i + j] == '\r'} << (8 * i + j);
        bits.Lf |= std::uint64_t{P[8 * i + j] == '\n'} << (8 * i + j);
      }
    }
  }
  return bits;
}
#endif

// The line ends of the blocks from a chunk's start, one bit for each line:
// its CR, or its LF when no CR comes before it. A short line costs a step
// through the bits, not a search.
class TLineEnds {
 public:
  // Blocks are read up to Limit, a multiple of the block size from Base.
  TLineEnds(const char* Base, const char* Limit) : block_(Base), limit_(Limit) {
    if (block_ != limit_) Load();
  }

  // The next line end; false when it lies beyond the blocks.
  bool Next(const char*& At) {
    while (ends_ == 0) {
      block_ += kBlockBytes;
      if (block_ == limit_) return false;
      Load();
    }
    At = block_ + std::countr_zero(ends_);
    ends_ &= ends_ - 1;
    return true;
  }

 private:
  void Load() {
    const TBreakBits bits = BreakBitsOf(block_);
    ends_ = bits.Cr | (bits.Lf & ~((bits.Cr << 1) | crBefore_));
    crBefore_ = bits.Cr >> 63;
  }

  const char* block_;
  const char* limit_;
  std::uint64_t ends_ = 0, crBefore_ = 0;
};

// The line after the line end at End: CR LF is one line end. The byte after
// End must be there.
inline const char* AfterLineEnd(const char* End) { return End + 1 + ((End[0] == '\r') & (End[1] == '\n')); }

// The group code of a whole line [P, End) of blanks, then one to nine
// digits; false for any other line.
inline bool ReadCodeLine(const char* P, const char* End, std::int32_t& Code) {
  if (End - P == 3) {
    // Padded to three characters, as writers do: read in one step. A blank
    // with bit 4 set reads as the digit 0.
    const unsigned c0 = static_cast<unsigned char>(P[0]), c1 = static_cast<unsigned char>(P[1]),
                   c2 = static_cast<unsigned char>(P[2]);
    Code = static_cast<std::int32_t>(((c0 | 0x10) - '0') * 100 + ((c1 | 0x10) - '0') * 10 + (c2 - '0'));
    const bool blank0 = c0 == ' ', blank1 = c1 == ' ';
    return (c2 - '0' <= 9) & ((c1 - '0' <= 9) | blank1) & (((c0 - '0' <= 9) & !blank1) | blank0);
  }
  while (P < End && *P == ' ') ++P;
  if (P == End || End - P > 9) return false;
  std::int32_t code = 0;
  for (; P < End; ++P) {
    const unsigned digit = static_cast<unsigned char>(*P - '0');
    if (digit > 9) return false;
    code = code * 10 + static_cast<std::int32_t>(digit);
  }
  Code = code;
  return true;
}

// Splits the file into lines (CR LF, lone LF or lone CR; a NUL byte ends the
// text) and the lines into pairs, one chunk at a time, in one pass over the
// file. An odd last line is never looked at.
class TPairScanner {
 public:
  explicit TPairScanner(TByteSource& Source) : source_(Source) {}

  // Fills Chunk with the next piece of the file and its complete pairs.
  void Fill(TPairChunk& Chunk) {
    Chunk.Pairs.clear();
    Chunk.SlowCodes.clear();
    Chunk.Error = nullptr;
    Chunk.Last = false;
    // A chunk that grew for one long pair goes back to the usual size.
    const std::size_t size = PairChunkBytes;
    if (Chunk.Text.size() > 2 * size && carry_.size() < size) std::vector<char>(size).swap(Chunk.Text);
    if (Chunk.Text.size() < size) Chunk.Text.resize(size);
    if (Chunk.Text.size() < carry_.size() + carry_.size() / 2) Chunk.Text.resize(carry_.size() + carry_.size() / 2);
    std::size_t end = carry_.size();
    if (end > 0) std::memcpy(Chunk.Text.data(), carry_.data(), end);
    carry_.clear();
    std::size_t done = 0;
    for (;;) {
      std::size_t got = 0;
      try {
        // Up to the chunk's end or the end of the bytes.
        for (std::size_t room = Chunk.Text.size() - end; got < room;) {
          const std::size_t n = source_.Read(Chunk.Text.data() + end + got, room - got);
          if (n == 0) break;
          got += n;
        }
      } catch (...) {
        Chunk.Error = std::current_exception();
        Chunk.Last = true;
        return;
      }
      if (got == 0) atEnd_ = true;
      if (const void* nul = std::memchr(Chunk.Text.data() + end, '\0', got)) {
        end = static_cast<std::size_t>(static_cast<const char*>(nul) - Chunk.Text.data());
        atEnd_ = true;
      } else {
        end += got;
      }
      done = Scan(Chunk, end);
      if (atEnd_) {
        Chunk.Last = true;
        return;
      }
      if (done > 0 || end < Chunk.Text.size()) break;
      // Not one whole pair in the chunk: it grows by half and reads on, so
      // that a long line costs about one and a half times its length.
      Chunk.Pairs.clear();
      Chunk.SlowCodes.clear();
      Chunk.Text.resize(Chunk.Text.size() + Chunk.Text.size() / 2);
    }
    // Keep the unfinished pair for the next chunk.
    carry_.assign(Chunk.Text.data() + done, Chunk.Text.data() + end);
  }

 private:
  // Records the complete pairs of Text[0, End); returns where the unfinished
  // rest begins.
  std::size_t Scan(TPairChunk& Chunk, std::size_t End) {
    const char* base = Chunk.Text.data();
    const char* p = base;
    const char* last = base + End;
    const bool atEnd = atEnd_;
    TPairRef* pair = Chunk.Pairs.Data();
    TPairRef* pairsEnd = Chunk.Pairs.RoomEnd();
    auto record = [&](std::int32_t Code, const char* ValueAt, const char* ValueEnd) {
      if (pair == pairsEnd) {
        pair = Chunk.Pairs.Grow(pair);
        pairsEnd = Chunk.Pairs.RoomEnd();
      }
      *pair++ = {Code, static_cast<std::uint32_t>(ValueAt - base), static_cast<std::uint32_t>(ValueEnd - ValueAt)};
    };
    // Finds the line starting at Pos; false when more of the file is needed.
    auto nextLine = [&](const char* Pos, const char*& LineEnd, const char*& After) {
      const char* brk = FindLineBreak(Pos, last);
      if (brk == last) {
        if (!atEnd || Pos == last) return false;  // at the end: no empty last line
        LineEnd = last;
        After = last;
        return true;
      }
      if (*brk == '\r' && brk + 1 == last && !atEnd) return false;  // CR LF split?
      LineEnd = brk;
      After = brk + 1 + (*brk == '\r' && brk + 1 < last && brk[1] == '\n');
      return true;
    };
    const char* codeEnd;
    const char* valueEnd;
    const char* afterCode;
    const char* afterValue;
    // The pairs whose lines end in the whole blocks, which stop at least a
    // byte before the text's end (a CR's next byte is always there), are
    // found through the blocks' line ends; the rest one line at a time.
    if (End > kBlockBytes) {
      TLineEnds ends(base, base + (End - 1) / kBlockBytes * kBlockBytes);
      while (ends.Next(codeEnd) && ends.Next(valueEnd)) {
        std::int32_t code;
        if (!ReadCodeLine(p, codeEnd, code)) {
          code = kSlowCode;
          Chunk.SlowCodes.push_back({static_cast<std::uint32_t>(p - base), static_cast<std::uint32_t>(codeEnd - p)});
        }
        afterCode = AfterLineEnd(codeEnd);
        record(code, afterCode, valueEnd);
        p = AfterLineEnd(valueEnd);
      }
    }
    for (;;) {
      // Group codes are short: blanks and digits read straight up to the line
      // end. Writers pad them to three characters, which is read in one step.
      std::int32_t code = 0;
      bool slow = false;
      const char* q = p;
      if (last - p >= 5 && IsPaddedCode(p, code)) {
        q = p + 3;
      } else {
        code = 0;
        while (q < last && *q == ' ') ++q;
        const char* digits = q;
        while (q < last && q - digits < 9 && static_cast<unsigned char>(*q - '0') <= 9) code = code * 10 + (*q++ - '0');
        if (q == digits) q = last;  // no digit: the full conversion
      }
      if (q < last && (*q == '\n' || (*q == '\r' && (q + 1 < last || atEnd)))) {
        afterCode = q + 1 + (*q == '\r' && q + 1 < last && q[1] == '\n');
      } else {
        if (!nextLine(p, codeEnd, afterCode)) break;
        slow = true;
      }
      if (!nextLine(afterCode, valueEnd, afterValue)) break;
      if (slow) {
        code = kSlowCode;
        Chunk.SlowCodes.push_back({static_cast<std::uint32_t>(p - base), static_cast<std::uint32_t>(codeEnd - p)});
      }
      record(code, afterCode, valueEnd);
      p = afterValue;
    }
    Chunk.Pairs.SetSize(static_cast<std::size_t>(pair - Chunk.Pairs.Data()));
    return static_cast<std::size_t>(p - base);
  }

  TByteSource& source_;
  std::vector<char> carry_;
  bool atEnd_ = false;
};

}  // namespace

namespace {

constexpr std::size_t kChunks = 3;
// Blocks of the tables kept ready while scanning: the tables of a plain
// reading take one about every eight chunks.
constexpr std::size_t kReadyBlocks = 2;
constexpr std::size_t kWaitingReadyBlocks = 4;

// The chunks of the last run, kept for the next one, so that a run costs no
// allocation once a first run has sized them. Runs do not overlap (the
// reader is never entered twice at once); one that would takes chunks of
// its own.
struct TChunkSet {
  TPairChunk Chunks[kChunks];
};
TChunkSet SharedChunks;
std::atomic<bool> SharedChunksBusy{false};

}  // namespace

void ScanPairs(TByteSource& Source, const TChunkHandler& Handler) {
  TPairScanner scanner(Source);
  std::unique_ptr<TChunkSet> ownChunks;
  TPairChunk* chunks = SharedChunks.Chunks;
  const bool shared = !SharedChunksBusy.exchange(true);
  if (!shared) {
    ownChunks = std::make_unique<TChunkSet>();
    chunks = ownChunks->Chunks;
  }
  struct TRelease {
    bool Shared;
    ~TRelease() {
      if (Shared) SharedChunksBusy = false;
    }
  } release{shared};

  // The first chunk is scanned here: a file that fits in it is handled with
  // no second thread.
  scanner.Fill(chunks[0]);
  if (chunks[0].Last) {
    Handler(chunks[0]);
    return;
  }

  std::mutex mutex;
  std::condition_variable changed;
  std::size_t filled = 1;    // chunks handed to the handling so far
  std::size_t released = 0;  // chunks handled and free again
  bool stop = false;
  auto scan = [&] {
    for (std::size_t n = 1;; ++n) {
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stop || n - released < kChunks; });
        if (stop) return;
      }
      TPairChunk& chunk = chunks[n % kChunks];
      try {
        scanner.Fill(chunk);
      } catch (...) {
        chunk.Pairs.clear();
        chunk.Error = std::current_exception();
        chunk.Last = true;
      }
      {
        std::lock_guard lock(mutex);
        filled = n + 1;
      }
      changed.notify_all();
      if (chunk.Last) return;
      // Ahead of the handling, this thread has time to spare: it makes the
      // next blocks of the tables ready.
      PrepareLargeBlocks(kReadyBlocks);
    }
  };

  std::thread worker;
  try {
    worker = std::thread(scan);
  } catch (const std::system_error&) {
    // No second thread: scan and handle in turn.
    for (TPairChunk& chunk = chunks[0];;) {
      if (!Handler(chunk) || chunk.Last) return;
      scanner.Fill(chunk);
    }
  }
  struct TJoin {
    std::mutex& Mutex;
    std::condition_variable& Changed;
    bool& Stop;
    std::thread& Worker;
    ~TJoin() {
      {
        std::lock_guard lock(Mutex);
        Stop = true;
      }
      Changed.notify_all();
      Worker.join();
      ReleasePreparedBlocks();
    }
  } join{mutex, changed, stop, worker};

  for (std::size_t n = 0;; ++n) {
    // Waiting for the scanning, this thread makes blocks ready in its stead,
    // one at a time and a few more than the scanning thread keeps, so that
    // the scanning thread finds them made and scans on.
    for (;;) {
      {
        std::lock_guard lock(mutex);
        if (filled > n) break;
      }
      if (!PrepareLargeBlock(kWaitingReadyBlocks)) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return filled > n; });
        break;
      }
    }
    const TPairChunk& chunk = chunks[n % kChunks];
    if (!Handler(chunk) || chunk.Last) return;
    {
      std::lock_guard lock(mutex);
      released = n + 1;
    }
    changed.notify_all();
  }
}

std::int32_t SlowGroupCode(std::string_view Line) {
  const char* p = Line.data();
  const char* end = p + Line.size();
  while (p < end && *p == ' ') ++p;
  if (p < end && end - p <= 6) {
    std::int32_t code = 0;
    const char* q = p;
    while (q < end && static_cast<unsigned char>(*q - '0') <= 9) code = code * 10 + (*q++ - '0');
    if (q == end) return code;
  }
  return ConvertInteger(Line);
}
