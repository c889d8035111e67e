#include "KorDataSet.h"
#include "KorConnection.h"
#include "KorError.h"
#include "KorText.h"

#include <QLocale>
#include <QScopeGuard>
#include <QSqlQuery>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <libpq-fe.h>
#include <limits>
#include <memory>
#include <numeric>

// ---------------------------------------------------------------------------
// Row storage: one typed vector per column and one byte arena per text column, so a
// row costs little more than its values.
namespace {

// A cache of the thread's own, made on its first use and freed as the thread ends; none once
// it has ended (a caller then frees or unmaps what it holds itself).
template <class T>
T* ThreadCache()
{
  static thread_local T* cache = nullptr;
  static thread_local bool gone = false;
  struct Owner {
    T*& cache;
    bool& gone;
    ~Owner()
    {
      delete cache;
      cache = nullptr;
      gone = true;
    }
  };
  if (!cache && !gone) {
    static thread_local Owner owner{cache, gone};
    cache = new T;
  }
  return cache;
}

enum class Kind {
  I32,
  I64,
  F64,
  DateTime,
  Bytes,
  Text
};

Kind kindOf(TFieldType t)
{
  switch (t) {
  case TFieldType::ftSmallint:
  case TFieldType::ftInteger:
  case TFieldType::ftBoolean:
  case TFieldType::ftDate:
  case TFieldType::ftTime:
    return Kind::I32;
  case TFieldType::ftLargeint:
    return Kind::I64;
  case TFieldType::ftFloat:
    return Kind::F64;
  case TFieldType::ftDateTime:
    return Kind::DateTime;
  case TFieldType::ftBlob:
    return Kind::Bytes;
  default:
    return Kind::Text;
  }
}

constexpr qint64 kMsPerDay = 86400000;
// A date-time the server gives but no calendar holds ('infinity'): kept as this mark and read
// back as an invalid value, as the driver gives it.
constexpr qint64 kGecersizAn = std::numeric_limits<qint64>::min();
// Blocks of a column that come from the heap before a load takes the rest from the pool:
// mapping a region for a mid-size query cost more than the rows themselves.
constexpr size_t kHeapBlocks = 8;

// Full-size heap blocks of datasets that went, kept for the next load. Each open of a query
// used to take fresh memory and give it back when the dataset went, and where touching a new
// page is costly (virtual machines) that was much of the time of opening a mid-size query.
// Bounded, and per thread, so no lock is needed.
class TBlockCache {
public:
  static constexpr size_t kLimit = size_t(16) << 20;
  TBlockCache() = default;
  TBlockCache(const TBlockCache&) = delete;
  TBlockCache& operator=(const TBlockCache&) = delete;
  ~TBlockCache()
  {
    for (auto& list : m_free)
      for (void* p : list)
        std::free(p);
  }
  // Heap room for `bytes`; a kept block when one of that size is there.
  static void* Take(size_t bytes)
  {
    TBlockCache* c = Here();
    const int k = sizeClass(bytes);
    if (c && k >= 0 && !c->m_free[k].empty()) {
      void* p = c->m_free[k].back();
      c->m_free[k].pop_back();
      c->m_bytes -= bytes;
      return p;
    }
    void* p = std::malloc(bytes);
    if (!p)
      throw std::bad_alloc();
    return p;
  }
  // Heap room from Take (or malloc) that is no longer used.
  static void Give(void* p, size_t bytes)
  {
    TBlockCache* c = Here();
    const int k = sizeClass(bytes);
    if (!c || k < 0 || c->m_bytes + bytes > kLimit) {
      std::free(p);
      return;
    }
    c->m_free[k].push_back(p);
    c->m_bytes += bytes;
  }

private:
  // The thread's cache; none once the thread is ending (a dataset that goes after it, such as
  // one of a static object, frees its blocks itself).
  static TBlockCache* Here() { return ThreadCache<TBlockCache>(); }
  // The full blocks: 4,096 values of 4 or 8 bytes, and 64 KiB of text.
  static int sizeClass(size_t bytes)
  {
    switch (bytes) {
    case size_t(16) << 10: return 0;
    case size_t(32) << 10: return 1;
    case size_t(64) << 10: return 2;
    default: return -1;
    }
  }
  std::vector<void*> m_free[3];
  size_t m_bytes = 0;
};

// Memory for the full-size blocks of a dataset being loaded, taken from the system in
// aligned regions of 2 MiB that may be backed by huge pages. A large load touches every
// page it fills once, and where each first touch of a 4 KiB page is costly (virtual
// machines) that was most of the time of opening a large query. Datasets of up to
// kHeapBlocks blocks a column never come here: their blocks are on the heap.
class TBlockPool {
public:
  static constexpr size_t kRegion = size_t(2) << 20;
  static constexpr size_t kPage = 4096;

  TBlockPool() = default;
  TBlockPool(const TBlockPool&) = delete;
  TBlockPool& operator=(const TBlockPool&) = delete;
  ~TBlockPool() { Release(); }

  // Page-aligned room for `bytes` (rounded up to pages); null when the system gives none.
  void* Take(size_t bytes)
  {
    bytes = (bytes + kPage - 1) & ~(kPage - 1);
    if (bytes > kRegion)
      return nullptr;
    if (size_t(m_end - m_next) < bytes && !Map())
      return nullptr;
    void* p = m_next;
    m_next += bytes;
    return p;
  }
  // Pages no longer used go back to the system; their addresses stay reserved.
  static void Give(void* p, size_t bytes)
  {
    madvise(p, (bytes + kPage - 1) & ~(kPage - 1), MADV_DONTNEED);
  }
  // Loading has ended: the untouched rest of the last region goes back.
  void Settle()
  {
    if (m_next && m_end > m_next) {
      munmap(m_next, size_t(m_end - m_next));
      m_regions.back().second = size_t(m_next - m_regions.back().first);
    }
    m_next = m_end = nullptr;
  }
  void Release()
  {
    for (const auto& [base, length] : m_regions)
      if (length == kRegion)
        TRegionCache::Give(base);
      else if (length > 0)
        munmap(base, length);
    m_regions.clear();
    m_next = m_end = nullptr;
  }

private:
  // Whole regions of pools that went, kept for the next large load with their pages: a
  // region taken afresh costs the system's zeroing of every page the load then touches,
  // which was a tenth of the time of reading a large result. Bounded, and per thread.
  class TRegionCache {
  public:
    static constexpr size_t kLimit = 32;  // regions: 64 MiB
    TRegionCache() = default;
    TRegionCache(const TRegionCache&) = delete;
    TRegionCache& operator=(const TRegionCache&) = delete;
    ~TRegionCache()
    {
      for (char* r : m_free)
        munmap(r, kRegion);
    }
    static char* Take()
    {
      TRegionCache* c = Here();
      if (!c || c->m_free.empty())
        return nullptr;
      char* r = c->m_free.back();
      c->m_free.pop_back();
      return r;
    }
    static void Give(char* region)
    {
      TRegionCache* c = Here();
      if (!c || c->m_free.size() >= kLimit) {
        munmap(region, kRegion);
        return;
      }
      c->m_free.push_back(region);
    }

  private:
    // As the block cache's: none once the thread is ending.
    static TRegionCache* Here() { return ThreadCache<TRegionCache>(); }
    std::vector<char*> m_free;
  };

  bool Map()
  {
    if (char* kept = TRegionCache::Take()) {
      m_regions.emplace_back(kept, kRegion);
      m_next = kept;
      m_end = kept + kRegion;
      return true;
    }
    const size_t length = 2 * kRegion;
    void* raw = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
      return false;
    char* const start = static_cast<char*>(raw);
    char* const base = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + kRegion - 1) & ~(kRegion - 1));
    char* const end = base + kRegion;
    if (base > start)
      munmap(start, size_t(base - start));
    if (start + length > end)
      munmap(end, size_t(start + length - end));
#ifdef MADV_HUGEPAGE
    madvise(base, kRegion, MADV_HUGEPAGE);
#endif
    m_regions.emplace_back(base, kRegion);
    m_next = base;
    m_end = end;
    return true;
  }
  std::vector<std::pair<char*, size_t>> m_regions;  // start and mapped length
  char* m_next = nullptr;
  char* m_end = nullptr;
};

// A column's values in blocks of kBlock: a full block is never moved, so a column grows
// without copying what it holds however many rows arrive. Only the last block grows (from a
// few values, by doubling, up to kBlock), and Trim fits it to its rows when loading ends.
// While loading, full blocks come from the pool given to push_back.
template <class T>
class TBlockColumn {
public:
  static constexpr size_t kShift = 12;
  static constexpr size_t kBlock = size_t(1) << kShift;
  static constexpr size_t kMask = kBlock - 1;

  TBlockColumn() = default;
  TBlockColumn(TBlockColumn&&) noexcept = default;
  TBlockColumn& operator=(TBlockColumn&&) = delete;
  ~TBlockColumn() { clear(); }

  size_t size() const { return m_size; }
  T& operator[](size_t i) { return m_blocks[i >> kShift].data[i & kMask]; }
  const T& operator[](size_t i) const { return m_blocks[i >> kShift].data[i & kMask]; }
  void push_back(T v, TBlockPool* pool = nullptr)
  {
    const size_t at = m_size & kMask;
    if (at == 0 && (m_size >> kShift) == m_blocks.size()) {
      if (m_blocks.empty()) {
        m_blocks.push_back({heapBlock(kFirst), nullptr});
        m_lastCap = kFirst;
      } else {
        T* pooled = pool && m_blocks.size() >= kHeapBlocks ? static_cast<T*>(pool->Take(kBlock * sizeof(T))) : nullptr;
        m_blocks.push_back({pooled ? pooled : heapBlock(kBlock), pooled ? pool : nullptr});
        m_lastCap = kBlock;
      }
    } else if (at == m_lastCap) {
      resizeLast(std::min(kBlock, std::max(kFirst, 2 * m_lastCap)));
    }
    m_blocks.back().data[at] = v;
    ++m_size;
  }
  // `n` values `v` at the end, filling a block at a time.
  void append(size_t n, T v, TBlockPool* pool = nullptr)
  {
    while (n > 0) {
      const size_t at = m_size & kMask;
      if ((at == 0 && (m_size >> kShift) == m_blocks.size()) || at == m_lastCap) {
        push_back(v, pool);  // room made: a new block, or the last one larger
        --n;
        continue;
      }
      const size_t k = std::min(n, m_lastCap - at);
      std::fill_n(m_blocks.back().data + at, k, v);
      m_size += k;
      n -= k;
    }
  }
  // Back to the first `n` values, n no more than there are: a load that made rows ahead and
  // got fewer. Whole blocks past them go; the last one keeps its room until Trim.
  void shrinkTo(size_t n)
  {
    const size_t blocks = (n + kBlock - 1) >> kShift;
    while (m_blocks.size() > std::max<size_t>(blocks, 1)) {
      releaseBlock(m_blocks.back(), m_lastCap);
      m_blocks.pop_back();
      m_lastCap = kBlock;  // every block before the last one is full
    }
    m_size = n;
  }
  void Trim()
  {
    // A first block of a few values stays as it is: fitting it would cost a copy a column of
    // every small reading (a desk's look-up of one row) to give back some bytes.
    if (m_size == 0) {
      clear();
    } else if (const size_t used = ((m_size - 1) & kMask) + 1; used < m_lastCap && m_lastCap > kFirst) {
      resizeLast(used);
    }
    m_blocks.shrink_to_fit();
  }
  size_t Bytes() const
  {
    return m_blocks.capacity() * sizeof(m_blocks[0]) +
           (m_blocks.empty() ? 0 : ((m_blocks.size() - 1) * kBlock + m_lastCap) * sizeof(T));
  }

private:
  static constexpr size_t kFirst = 16;
  struct Block {
    T* data;
    TBlockPool* pool;  // the pool it came from, null for the heap
  };
  static T* heapBlock(size_t cap) { return static_cast<T*>(TBlockCache::Take(cap * sizeof(T))); }
  static void releaseBlock(const Block& b, size_t cap)
  {
    if (b.pool)
      TBlockPool::Give(b.data, cap * sizeof(T));
    else
      TBlockCache::Give(b.data, cap * sizeof(T));
  }
  void clear()
  {
    // A pooled block goes back with its pool's regions.
    for (size_t i = 0; i < m_blocks.size(); ++i)
      if (!m_blocks[i].pool)
        TBlockCache::Give(m_blocks[i].data, (i + 1 < m_blocks.size() ? kBlock : m_lastCap) * sizeof(T));
    m_blocks.clear();
    m_size = 0;
    m_lastCap = 0;
  }
  // The last block moves to the heap at its new size.
  void resizeLast(size_t cap)
  {
    T* b = heapBlock(cap);
    std::copy_n(m_blocks.back().data, std::min(cap, m_lastCap), b);
    releaseBlock(m_blocks.back(), m_lastCap);
    m_blocks.back() = {b, nullptr};
    m_lastCap = cap;
  }
  std::vector<Block> m_blocks;
  size_t m_size = 0;
  size_t m_lastCap = 0;  // values the last block has room for
};

// The bytes of a text or blob column in blocks of up to 64 KiB; a value lies whole in one
// block (a longer one has a block of its own), found by block number and place in it.
class TByteArena {
public:
  static constexpr uint32_t kShift = 16;
  static constexpr qsizetype kBlock = qsizetype(1) << kShift;

  TByteArena() = default;
  TByteArena(TByteArena&&) noexcept = default;
  TByteArena& operator=(TByteArena&&) = delete;
  ~TByteArena()
  {
    for (const Block& b : m_blocks)
      if (!b.pool && b.data)
        TBlockCache::Give(b.data, b.cap);
  }

  // A value's head (its length) and its bytes, together in one block.
  uint32_t Append(const char* head, qsizetype headSize, const char* data, qsizetype dataSize, TBlockPool* pool = nullptr)
  {
    const qsizetype size = headSize + dataSize;
    if (m_blocks.empty() || qsizetype(m_blocks.back().size) + size > kBlock) {
      if (m_blocks.size() >= (size_t(1) << (32 - kShift)))
        throw EKorError(QStringLiteral("Veri kümesinin metin değerleri 4 GB sınırını aşıyor."));
      Block b{nullptr, 0, 0, nullptr};
      // Past the first block the column is a long one: take the whole block at once.
      if (!m_blocks.empty()) {
        if (size <= kBlock && pool && m_blocks.size() >= kHeapBlocks && (b.data = static_cast<char*>(pool->Take(size_t(kBlock)))))
          b.pool = pool;
        else if (size <= kBlock)
          b.data = static_cast<char*>(TBlockCache::Take(size_t(kBlock)));
        else
          grow(b, size);
        b.cap = uint32_t(std::max(kBlock, size));
      }
      m_blocks.push_back(b);
    }
    Block& last = m_blocks.back();
    if (qsizetype(last.size) + size > qsizetype(last.cap))  // the first block: doubling, within a block
      grow(last, std::max(std::min(kBlock, 2 * qsizetype(last.cap)), qsizetype(last.size) + size));
    const uint32_t at = (uint32_t(m_blocks.size() - 1) << kShift) | last.size;
    char* to = last.data + last.size;
    for (qsizetype i = 0; i < headSize; ++i)  // a byte or two: no call for them
      to[i] = head[i];
    memcpy(to + headSize, data, size_t(dataSize));
    last.size += uint32_t(size);
    return at;
  }
  // A text with its length before it (7 bits a byte, the high bit saying another follows).
  // A short one that fits the last block is written here without a call.
  uint32_t AppendText(const char* data, qsizetype size, TBlockPool* pool)
  {
    if (size < 0x80 && !m_blocks.empty()) {
      Block& last = m_blocks.back();
      if (qsizetype(last.size) + size + 1 <= std::min(kBlock, qsizetype(last.cap))) {
        const uint32_t at = (uint32_t(m_blocks.size() - 1) << kShift) | last.size;
        char* to = last.data + last.size;
        to[0] = char(size);
        memcpy(to + 1, data, size_t(size));
        last.size += uint32_t(size + 1);
        return at;
      }
    }
    char head[10];
    int n = 0;
    for (size_t rest = size_t(size); rest >= 0x80; rest >>= 7)
      head[n++] = char(0x80 | (rest & 0x7f));
    head[n] = char(size_t(size) >> (7 * n));
    return Append(head, n + 1, data, size, pool);
  }
  const char* Data(uint32_t at) const { return m_blocks[at >> kShift].data + (at & (kBlock - 1)); }
  char* Data(uint32_t at) { return m_blocks[at >> kShift].data + (at & (kBlock - 1)); }
  void Trim()
  {
    if (!m_blocks.empty() && m_blocks.back().size < m_blocks.back().cap) {
      Block& last = m_blocks.back();
      if (last.pool) {
        // To the heap at its size; the pooled pages go back.
        Block b{nullptr, 0, 0, nullptr};
        grow(b, qsizetype(last.size));
        memcpy(b.data, last.data, last.size);
        TBlockPool::Give(last.data, size_t(kBlock));
        last = {b.data, last.size, last.size, nullptr};
      } else {
        grow(last, qsizetype(last.size));
      }
    }
    m_blocks.shrink_to_fit();
  }
  size_t Bytes() const
  {
    size_t n = m_blocks.capacity() * sizeof(Block);
    for (const Block& b : m_blocks)
      n += b.cap;
    return n;
  }

private:
  struct Block {
    char* data;
    uint32_t size, cap;
    TBlockPool* pool;  // the pool it came from, null for the heap
  };
  // A heap block to `cap` bytes (never below its contents).
  static void grow(Block& b, qsizetype cap)
  {
    if (cap == 0)
      return;
    char* p = static_cast<char*>(std::realloc(b.data, size_t(cap)));
    if (!p)
      throw std::bad_alloc();
    b.data = p;
    b.cap = uint32_t(cap);
  }
  std::vector<Block> m_blocks;
};
}  // namespace

// ---------------------------------------------------------------------------
// The server's texts of values, read without the driver

namespace {
template <class T>
bool wholeNumber(const char* s, int len, T& out)
{
  if constexpr (std::is_integral_v<T>) {
    // By hand, as the full conversion reads it (a minus, then digits, within the type's
    // range): an integer of every row read is worth no call.
    int i = len > 0 && s[0] == '-' ? 1 : 0;
    const bool negative = i == 1;
    if (i == len)
      return false;
    while (i + 1 < len && s[i] == '0')
      ++i;
    if (len - i > std::numeric_limits<T>::digits10 + 1)
      return false;
    uint64_t v = 0;
    for (; i < len; ++i) {
      const unsigned d = unsigned(static_cast<unsigned char>(s[i])) - '0';
      if (d > 9)
        return false;
      v = v * 10 + d;
    }
    const uint64_t most = uint64_t(std::numeric_limits<T>::max());
    if (v > most + (negative ? 1 : 0))
      return false;
    out = negative ? T(0 - v) : T(v);
    return true;
  } else {
    const auto [end, ec] = std::from_chars(s, s + len, out);
    return ec == std::errc() && end == s + len;
  }
}

// N digits at s as a number; false when one is not a digit. Without a branch a digit: a
// date and a time of every row read are a dozen of them.
template <int N>
bool digits(const char* s, int& out)
{
  bool ok = true;
  unsigned v = 0;
  for (int i = 0; i < N; ++i) {
    const unsigned d = unsigned(static_cast<unsigned char>(s[i])) - '0';
    ok &= d <= 9;
    v = v * 10 + d;
  }
  out = int(v);
  return ok;
}

// "YYYY-MM-DD" as a julian day, as QDate counts it (the Gregorian calendar throughout),
// computed here: a date of every row read is worth no calendar object.
bool isoDate(const char* s, int len, qint64& day)
{
  int y = 0, m = 0, d = 0;
  if (len != 10 || s[4] != '-' || s[7] != '-' || !digits<4>(s, y) || !digits<2>(s + 5, m) || !digits<2>(s + 8, d))
    return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1] + (m == 2 && leap))
    return false;
  // Days from 1 March of year 0 (the leap day last in its year), then the julian day.
  const int yy = m <= 2 ? y - 1 : y;
  const int era = yy / 400, yoe = yy - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  day = qint64(era) * 146097 + doe + 1721120;
  return true;
}

// A decimal without exponent of at most 15 digits, as the server writes most amounts: its
// digits and a power of ten are exact doubles, so their quotient is the correctly rounded
// value, the same the full conversion gives. Anything else is left to it.
bool shortDecimal(const char* s, int len, double& out)
{
  static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  int i = s[0] == '-' ? 1 : 0, digitCount = 0, fraction = -1;
  qint64 m = 0;
  for (; i < len; ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      if (++digitCount > 15)
        return false;
      m = m * 10 + (s[i] - '0');
      if (fraction >= 0)
        ++fraction;
    } else if (s[i] == '.' && fraction < 0) {
      fraction = 0;
    } else {
      return false;
    }
  }
  if (digitCount == 0)
    return false;
  const double v = double(m) / kTens[fraction < 0 ? 0 : fraction];
  out = s[0] == '-' ? -v : v;
  return true;
}

// "YYYY-MM-DD HH:MM:SS[.fff]" as julian day * ms per day + ms of day. More than three
// digits of a second, years past 9999 or before Christ are left to the driver, which
// rounds and reads them its own way.
// The day of the last date a column read: a list's rows mostly share their day with the
// row before (a day's admissions, in order), and the same ten letters are the same day.
struct TDayMemo {
  char Text[10] = {};
  qint64 Day = 0;
  bool Valid = false;
  // The day of the date text at s (ten letters), as isoDate reads it.
  bool Read(const char* s, qint64& day)
  {
    if (Valid && memcmp(s, Text, sizeof Text) == 0) {
      day = Day;
      return true;
    }
    if (!isoDate(s, 10, day))
      return false;
    memcpy(Text, s, sizeof Text);
    Day = day;
    Valid = true;
    return true;
  }
};

bool isoDateTime(const char* s, int len, qint64& value, TDayMemo* memo = nullptr)
{
  qint64 day = 0;
  int h = 0, mi = 0, sec = 0, ms = 0;
  if (len < 19 || s[10] != ' ' || !(memo ? memo->Read(s, day) : isoDate(s, 10, day)) || s[13] != ':' || s[16] != ':' || !digits<2>(s + 11, h) ||
      !digits<2>(s + 14, mi) || !digits<2>(s + 17, sec) || h > 23 || mi > 59 || sec > 59)
    return false;
  if (len > 19) {
    const int frac = len - 20;
    if (s[19] != '.' || frac < 1 || frac > 3)
      return false;
    const bool ok = frac == 1 ? digits<1>(s + 20, ms) : frac == 2 ? digits<2>(s + 20, ms)
                                                                  : digits<3>(s + 20, ms);
    if (!ok)
      return false;
    for (int i = frac; i < 3; ++i)
      ms *= 10;
  }
  value = day * kMsPerDay + ((h * 60 + mi) * 60 + sec) * 1000 + ms;
  return true;
}
}  // namespace

struct TKorDataSet::Store {
  struct Column {
    Kind kind = Kind::Text;
    TFieldType type = TFieldType::ftString;
    TBlockColumn<int32_t> i32;
    TBlockColumn<int64_t> i64;  // also date-times: julian day * ms per day + ms of day
    TBlockColumn<double> f64;
    // A text's place in the arena, where its length (7 bits a byte, the high bit saying
    // another byte follows) comes before its bytes: most texts are short, so the length
    // costs one byte instead of four. kEmpty for an empty value, which takes no place.
    TBlockColumn<uint32_t> off;
    TByteArena arena;
    TBlockColumn<uint64_t> nulls;  // one bit per row, set when null
  };
  TBlockPool pool;                // before the columns: their pooled blocks live in it
  TBlockPool* loading = nullptr;  // the pool while a load fills the columns
  std::vector<Column> cols;
  std::vector<TDayMemo> days;  // per column, the last day a load read
  size_t rows = 0;

  void reset(const std::vector<TFieldDef>& defs)
  {
    cols.clear();
    pool.Release();
    loading = nullptr;
    cols.resize(defs.size());
    days.assign(defs.size(), TDayMemo());
    for (size_t i = 0; i < defs.size(); ++i) {
      cols[i].kind = kindOf(defs[i].DataType);
      cols[i].type = defs[i].DataType;
    }
    rows = 0;
  }
  size_t addRow()
  {
    const size_t r = rows++;
    for (auto& c : cols) {
      if (r % 64 == 0)
        c.nulls.push_back(~uint64_t(0), loading);  // a new row is null until a value is stored
      switch (c.kind) {
      case Kind::I32: c.i32.push_back(0, loading); break;
      case Kind::I64:
      case Kind::DateTime: c.i64.push_back(0, loading); break;
      case Kind::F64: c.f64.push_back(0, loading); break;
      default: c.off.push_back(kEmpty, loading); break;
      }
    }
    return r;
  }
  // `n` new rows at once (a whole result whose count is known), each column in one pass.
  void addRows(size_t n)
  {
    const size_t first = rows;
    rows += n;
    for (auto& c : cols) {
      c.nulls.append((rows + 63) / 64 - (first + 63) / 64, ~uint64_t(0), loading);
      switch (c.kind) {
      case Kind::I32: c.i32.append(n, 0, loading); break;
      case Kind::I64:
      case Kind::DateTime: c.i64.append(n, 0, loading); break;
      case Kind::F64: c.f64.append(n, 0, loading); break;
      default: c.off.append(n, kEmpty, loading); break;
      }
    }
  }
  // The last `n` rows go again: rows made ahead of the rows that then came.
  void dropRows(size_t n)
  {
    rows -= n;
    for (auto& c : cols) {
      c.nulls.shrinkTo((rows + 63) / 64);
      switch (c.kind) {
      case Kind::I32: c.i32.shrinkTo(rows); break;
      case Kind::I64:
      case Kind::DateTime: c.i64.shrinkTo(rows); break;
      case Kind::F64: c.f64.shrinkTo(rows); break;
      default: c.off.shrinkTo(rows); break;
      }
    }
  }
  bool isNull(size_t r, int f) const { return cols[size_t(f)].nulls[r / 64] & (uint64_t(1) << (r % 64)); }
  static constexpr uint32_t kEmpty = ~uint32_t(0);  // no value starts at the arena's very last byte
  static int lengthWidth(size_t size)
  {
    int w = 1;
    for (; size >= 0x80; size >>= 7)
      ++w;
    return w;
  }
  static char* putLength(char* p, size_t size)
  {
    for (; size >= 0x80; size >>= 7)
      *p++ = char(0x80 | (size & 0x7f));
    *p++ = char(size);
    return p;
  }
  static const char* getLength(const char* p, size_t& size)
  {
    size = 0;
    for (int shift = 0;; shift += 7) {
      const unsigned char b = static_cast<unsigned char>(*p++);
      size |= size_t(b & 0x7f) << shift;
      if (!(b & 0x80))
        return p;
    }
  }
  void setBytes(Column& c, size_t r, const QByteArray& b) { setBytes(c, r, b.constData(), b.size()); }
  void setBytes(Column& c, size_t r, const char* data, qsizetype size)
  {
    if (size == 0) {
      c.off[r] = kEmpty;
      return;
    }
    // A value no longer than the old one (its length as wide) is written over it; any other
    // goes to the end of the arena.
    const int width = lengthWidth(size_t(size));
    if (c.off[r] != kEmpty) {
      char* at = c.arena.Data(c.off[r]);
      size_t old = 0;
      if (getLength(at, old) - at == width && size_t(size) <= old) {
        memcpy(putLength(at, size_t(size)), data, size_t(size));
        return;
      }
    }
    char head[10];
    const char* end = putLength(head, size_t(size));
    c.off[r] = c.arena.Append(head, qsizetype(end - head), data, size, loading);
  }
  // Clears the null mark of a value about to be stored.
  Column& present(size_t r, int f)
  {
    Column& c = cols[size_t(f)];
    c.nulls[r / 64] &= ~(uint64_t(1) << (r % 64));
    return c;
  }
  // v is already of the field's own type (Coerce)
  void set(size_t r, int f, const QVariant& v)
  {
    Column& c = cols[size_t(f)];
    uint64_t& word = c.nulls[r / 64];
    const uint64_t bit = uint64_t(1) << (r % 64);
    if (v.isNull()) {
      word |= bit;
      return;
    }
    word &= ~bit;
    switch (c.type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger: c.i32[r] = v.toInt(); break;
    case TFieldType::ftBoolean: c.i32[r] = v.toBool() ? 1 : 0; break;
    case TFieldType::ftDate: c.i32[r] = int32_t(v.toDate().toJulianDay()); break;
    case TFieldType::ftTime: c.i32[r] = v.toTime().msecsSinceStartOfDay(); break;
    case TFieldType::ftLargeint: c.i64[r] = v.toLongLong(); break;
    case TFieldType::ftFloat: c.f64[r] = v.toDouble(); break;
    case TFieldType::ftDateTime: {
      const QDateTime dt = v.toDateTime().toLocalTime();  // kept as the local wall clock
      c.i64[r] = dt.isValid() ? dt.date().toJulianDay() * kMsPerDay + dt.time().msecsSinceStartOfDay() : kGecersizAn;
      break;
    }
    case TFieldType::ftBlob: setBytes(c, r, v.toByteArray()); break;
    default: setBytes(c, r, v.toString().toUtf8()); break;
    }
  }
  QVariant get(size_t r, int f) const
  {
    const Column& c = cols[size_t(f)];
    if (isNull(r, f))
      return QVariant();
    switch (c.type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger: return c.i32[r];
    case TFieldType::ftBoolean: return c.i32[r] != 0;
    case TFieldType::ftDate: return QDate::fromJulianDay(c.i32[r]);
    case TFieldType::ftTime: return QTime::fromMSecsSinceStartOfDay(c.i32[r]);
    case TFieldType::ftLargeint: return qlonglong(c.i64[r]);
    case TFieldType::ftFloat: return c.f64[r];
    case TFieldType::ftDateTime: {
      const qint64 v = c.i64[r];
      if (v == kGecersizAn)
        return QDateTime();
      return QDateTime(QDate::fromJulianDay(v / kMsPerDay), QTime::fromMSecsSinceStartOfDay(int(v % kMsPerDay)));
    }
    case TFieldType::ftBlob: {
      size_t n = 0;
      const char* p = bytesAt(c, r, n);
      return QByteArray(p, qsizetype(n));
    }
    default: {
      size_t n = 0;
      const char* p = bytesAt(c, r, n);
      return QString::fromUtf8(p, qsizetype(n));
    }
    }
  }
  static const char* bytesAt(const Column& c, size_t r, size_t& size)
  {
    if (c.off[r] == kEmpty) {
      size = 0;
      return "";
    }
    return getLength(c.arena.Data(c.off[r]), size);
  }
  void shrink()
  {
    for (auto& c : cols) {
      c.i32.Trim();
      c.i64.Trim();
      c.f64.Trim();
      c.off.Trim();
      c.nulls.Trim();
      c.arena.Trim();
    }
    loading = nullptr;
    pool.Settle();
  }
  size_t bytes() const
  {
    size_t n = 0;
    for (const auto& c : cols)
      n += c.i32.Bytes() + c.i64.Bytes() + c.f64.Bytes() + c.off.Bytes() + c.arena.Bytes() +
           c.nulls.Bytes();
    return n;
  }
};

// ---------------------------------------------------------------------------
// Fields

const QString& TKorField::FieldName() const { return m_ds->FieldDef(m_index).Name; }
TFieldType TKorField::DataType() const { return m_ds->FieldDef(m_index).DataType; }
int TKorField::Size() const { return m_ds->FieldDef(m_index).Size; }
bool TKorField::ReadOnly() const { return m_ds->FieldDef(m_index).ReadOnly; }
int TKorField::Tag() const { return m_ds->FieldDef(m_index).Tag; }
void TKorField::SetTag(int tag) { m_ds->MutableDef(m_index).Tag = tag; }
void TKorField::SetDisplayLabel(const QString& label) { m_ds->MutableDef(m_index).DisplayLabel = label; }
bool TKorField::IsNull() const { return m_ds->CurrentValue(m_index).isNull(); }
QVariant TKorField::Value() const { return m_ds->CurrentValue(m_index); }
void TKorField::SetValue(const QVariant& v) { m_ds->SetCurrentValue(m_index, v); }

QVariant TKorField::OldValue() const
{
  if (m_ds->State() == TDataSetState::dsEdit && size_t(m_index) < m_ds->m_old.size())
    return m_ds->m_old[size_t(m_index)];
  if (m_ds->State() == TDataSetState::dsInsert)
    return QVariant();
  return Value();
}

QString TKorField::AsString() const
{
  const QVariant v = Value();
  if (v.isNull())
    return QString();
  switch (DataType()) {
  case TFieldType::ftFloat: return QString::number(v.toDouble(), 'g', 15);
  case TFieldType::ftDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
  case TFieldType::ftTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
  case TFieldType::ftDateTime: {
    const QDateTime dt = v.toDateTime();
    return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd.MM.yyyy"))
                                    : dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
  }
  case TFieldType::ftBoolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  default: return v.toString();
  }
}

int TKorField::AsInteger() const { return int(AsLargeInt()); }

qint64 TKorField::AsLargeInt() const
{
  const QVariant v = Value();
  if (v.isNull())
    return 0;
  bool ok = false;
  qint64 n = v.toLongLong(&ok);
  if (!ok) {
    const double d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok)
      throw EKorError(QStringLiteral("'%1' alanındaki \"%2\" değeri bir tamsayı değil.").arg(FieldName(), v.toString()));
    n = qint64(d);
  }
  return n;
}

double TKorField::AsFloat() const
{
  const QVariant v = Value();
  if (v.isNull())
    return 0.0;
  bool ok = false;
  double d = v.toDouble(&ok);
  if (!ok) {
    d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok)
      throw EKorError(QStringLiteral("'%1' alanındaki \"%2\" değeri bir sayı değil.").arg(FieldName(), v.toString()));
  }
  return d;
}

bool TKorField::AsBoolean() const
{
  const QVariant v = Value();
  if (v.isNull())
    return false;
  if (v.typeId() == QMetaType::QString) {
    const QString s = v.toString().trimmed().toUpper();
    return s == QLatin1String("TRUE") || s == QLatin1String("1") || s == QLatin1String("T");
  }
  return v.toLongLong() != 0 || v.toBool();
}

QDateTime TKorField::AsDateTime() const
{
  const QVariant v = Value();
  if (v.isNull())
    return QDateTime();
  if (v.typeId() == QMetaType::QDate)
    return QDateTime(v.toDate(), QTime(0, 0));
  if (v.typeId() == QMetaType::QTime)
    return QDateTime(QDate(1899, 12, 30), v.toTime());
  return v.toDateTime();
}

QDate TKorField::AsDate() const { return AsDateTime().date(); }

QByteArray TKorField::AsBytes() const
{
  const QVariant v = Value();
  return v.typeId() == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray();
}

// ---------------------------------------------------------------------------
// Values entering a field

namespace {
QDateTime parseDateTime(const QString& s)
{
  static const char* formats[] = {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "dd.MM.yyyy", "d.M.yyyy",
                                  "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                                  "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "dd/MM/yyyy"};
  for (const char* f : formats) {
    const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
    if (dt.isValid())
      return dt;
  }
  return QDateTime();
}

bool numberFrom(const QVariant& v, double& out)
{
  bool ok = false;
  if (v.typeId() == QMetaType::QString) {
    QString s = v.toString().trimmed();
    // Turkish writing: "1.234,56"; a single comma is the decimal separator.
    if (s.contains(QLatin1Char(','))) {
      s.remove(QLatin1Char('.'));
      s.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    out = s.toDouble(&ok);
    return ok && std::isfinite(out);
  }
  if (v.typeId() == QMetaType::Bool) {
    out = v.toBool() ? 1 : 0;
    return true;
  }
  out = v.toDouble(&ok);
  return ok && std::isfinite(out);
}
}  // namespace

QVariant TKorDataSet::Coerce(const TFieldDef& def, const QVariant& v)
{
  if (v.isNull() || !v.isValid())
    return QVariant();
  if (v.typeId() == QMetaType::QString && v.toString().isEmpty() && def.DataType != TFieldType::ftString &&
      def.DataType != TFieldType::ftMemo)
    return QVariant();  // an emptied editor clears a number or a date
  // A screen that captions its fields has its messages name them so.
  const QString& name = def.DisplayLabel.isEmpty() ? def.Name : def.DisplayLabel;
  switch (def.DataType) {
  case TFieldType::ftString:
  case TFieldType::ftMemo: {
    QString s = v.typeId() == QMetaType::QDateTime ? v.toDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                   : v.toString();
    KorMetinDenetle(name, s);  // the server refuses a NUL and stores half a pair as "?"
    KorUzunlukDenetle(name, s, def.Size);
    return s;
  }
  case TFieldType::ftSmallint:
  case TFieldType::ftInteger:
  case TFieldType::ftLargeint: {
    double d = 0;
    if (!numberFrom(v, d) || d != std::floor(d))
      throw EKorError(QStringLiteral("'%1' alanı için \"%2\" geçerli bir tamsayı değil.").arg(name, v.toString()));
    const double lo = def.DataType == TFieldType::ftSmallint ? -32768.0 : def.DataType == TFieldType::ftInteger ? -2147483648.0
                                                                                                                : -9.2e18;
    const double hi = def.DataType == TFieldType::ftSmallint ? 32767.0 : def.DataType == TFieldType::ftInteger ? 2147483647.0
                                                                                                               : 9.2e18;
    if (d < lo || d > hi)
      throw EKorError(QStringLiteral("'%1' alanı için %2 değeri izin verilen aralığın dışında.").arg(name, v.toString()));
    if (def.DataType == TFieldType::ftLargeint)
      return qlonglong(d);
    return int(d);
  }
  case TFieldType::ftBoolean: {
    if (v.typeId() == QMetaType::QString) {
      const QString s = v.toString().trimmed().toUpper();
      if (s == QLatin1String("TRUE") || s == QLatin1String("1") || s == QLatin1String("T"))
        return true;
      if (s == QLatin1String("FALSE") || s == QLatin1String("0") || s == QLatin1String("F"))
        return false;
      throw EKorError(QStringLiteral("'%1' alanı için \"%2\" geçerli bir mantıksal değer değil.").arg(name, v.toString()));
    }
    return v.toBool();
  }
  case TFieldType::ftFloat: {
    double d = 0;
    if (!numberFrom(v, d))
      throw EKorError(QStringLiteral("'%1' alanı için \"%2\" geçerli bir sayı değil.").arg(name, v.toString()));
    // A NaN or a sum beyond what a double keeps to the cent is no amount to store.
    if (std::fabs(d) >= KorSayiSiniri)
      throw EKorError(QStringLiteral("'%1' alanı için %2 değeri izin verilen aralığın dışında.").arg(name, v.toString()));
    return d;
  }
  case TFieldType::ftDate:
  case TFieldType::ftDateTime:
  case TFieldType::ftTime: {
    QDateTime dt;
    switch (v.typeId()) {
    case QMetaType::QDateTime: dt = v.toDateTime().toLocalTime(); break;
    case QMetaType::QDate: dt = QDateTime(v.toDate(), QTime(0, 0)); break;
    case QMetaType::QTime: dt = QDateTime(QDate(1899, 12, 30), v.toTime()); break;
    default: {
      const QString s = v.toString().trimmed();
      dt = parseDateTime(s);
      if (!dt.isValid() && def.DataType == TFieldType::ftTime) {
        const QTime t = QTime::fromString(s, s.count(QLatin1Char(':')) == 2 ? QStringLiteral("H:mm:ss") : QStringLiteral("H:mm"));
        if (t.isValid())
          dt = QDateTime(QDate(1899, 12, 30), t);
      }
    }
    }
    if (!dt.isValid())
      throw EKorError(QStringLiteral("'%1' alanı için \"%2\" geçerli bir tarih değil.").arg(name, v.toString()));
    if (def.DataType == TFieldType::ftDate)
      return dt.date();
    if (def.DataType == TFieldType::ftTime)
      return dt.time();
    return dt;
  }
  case TFieldType::ftBlob:
    return v.typeId() == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray();
  default:
    return v;
  }
}

// ---------------------------------------------------------------------------
// Dataset

TKorDataSet::TKorDataSet() : m_store(std::make_unique<Store>()) {}
TKorDataSet::~TKorDataSet()
{
  const auto observers = std::exchange(m_observers, {});
  for (TKorDataSetObserver* o : observers)
    o->DataSetDestroyed(*this);
}

void TKorDataSet::AddFieldDef(const QString& name, TFieldType type, int size)
{
  if (Active())
    throw EKorError(QStringLiteral("Açık bir veri kümesine alan eklenemez."));
  TFieldDef d;
  d.Name = name;
  d.DataType = type;
  d.Size = size;
  m_defs.push_back(d);
  IndexFields();
}

void TKorDataSet::ClearFieldDefs()
{
  if (Active())
    Close();
  m_defs.clear();
  IndexFields();
}

void TKorDataSet::SetFieldDefs(QList<TFieldDef> defs)
{
  // Read again with the same columns, the dataset keeps the index of their names.
  const bool sameNames = std::equal(defs.begin(), defs.end(), m_defs.begin(), m_defs.end(),
                                    [](const TFieldDef& a, const TFieldDef& b) { return a.Name == b.Name; });
  m_defs.assign(defs.begin(), defs.end());
  if (!sameNames)
    IndexFields();
}

void TKorDataSet::IndexFields()
{
  // Field lookups by name are on every hot path: a table has up to some hundred columns.
  m_fieldIndex.clear();
  m_fieldIndex.reserve(qsizetype(2 * m_defs.size()));
  // Names come as the server spells them (lower case) and as the program writes them
  // (upper case): both are found without building a new text; other spellings fold.
  for (size_t i = m_defs.size(); i-- > 0;) {  // of two equal names the first wins
    m_fieldIndex.insert(m_defs[i].Name.toLower(), int(i));
    m_fieldIndex.insert(m_defs[i].Name.toUpper(), int(i));
  }
}

void TKorDataSet::CheckActive() const
{
  if (!Active())
    throw EKorError(QStringLiteral("%1: Veri kümesi kapalı.").arg(Name.isEmpty() ? QStringLiteral("Veri kümesi") : Name));
}

void TKorDataSet::Notify(const std::function<void(TKorDataSetObserver*)>& f)
{
  if (m_disabled > 0)
    return;
  const auto copy = m_observers;
  for (auto* o : copy)
    f(o);
}

void TKorDataSet::AddObserver(TKorDataSetObserver* o)
{
  if (std::find(m_observers.begin(), m_observers.end(), o) == m_observers.end())
    m_observers.push_back(o);
}

void TKorDataSet::RemoveObserver(TKorDataSetObserver* o)
{
  m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), o), m_observers.end());
}

void TKorDataSet::EnableControls()
{
  if (m_disabled > 0 && --m_disabled == 0)
    Notify([this](TKorDataSetObserver* o) { o->DataSetReset(*this); });
}

void TKorDataSet::DoOpen()
{
  BeginLoad(0);
  EndLoad();
}

void TKorDataSet::BeginLoad(size_t expectedRows)
{
  m_store->reset(m_defs);
  m_store->loading = &m_store->pool;
  m_order.clear();
  m_order.reserve(expectedRows);
}

size_t TKorDataSet::LoadNewRow()
{
  return m_store->addRow();  // EndLoad shows the loaded rows in one go
}

size_t TKorDataSet::LoadNewRows(size_t count)
{
  const size_t first = m_store->rows;
  m_store->addRows(count);
  return first;
}

void TKorDataSet::DropNewRows(size_t count)
{
  m_store->dropRows(count);
}

size_t TKorDataSet::BeginMoreRows()
{
  m_store->loading = &m_store->pool;
  return m_store->rows;
}

void TKorDataSet::EndMoreRows(size_t firstStored)
{
  m_store->shrink();
  const int at = RecordCount();
  for (size_t r = firstStored; r < m_store->rows; ++r)
    m_order.push_back(uint32_t(r));
  const int count = RecordCount() - at;
  if (count > 0)
    Notify([this, at, count](TKorDataSetObserver* o) { o->RowsAppended(*this, at, count); });
}

void TKorDataSet::DropRowsFrom(size_t firstStored)
{
  if (m_store->rows > firstStored)
    m_store->dropRows(m_store->rows - firstStored);
}

size_t TKorDataSet::StoredRows() const { return m_store->rows; }

QVariant TKorDataSet::StoredRowValue(size_t stored, int field) const { return m_store->get(stored, field); }

void TKorDataSet::FetchAll()
{
  while (CanFetchMore())
    FetchMore();
}

void TKorDataSet::OpenTo(int rows)
{
  Open();
  while (RecordCount() < rows && CanFetchMore())
    FetchMore();
}

void TKorDataSet::LoadValue(size_t row, int field, const QVariant& v)
{
  m_store->set(row, field, v);
}

TKorDataSet::TextRead TKorDataSet::textReadOf(unsigned oid, TFieldType type)
{
  // Type numbers of the server's built-in types.
  enum : unsigned {
    kBool = 16,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpChar = 1042,
    kVarChar = 1043,
    kDate = 1082,
    kTimestamp = 1114,
    kNumeric = 1700
  };
  const bool small = oid == kInt2 || oid == kInt4;
  switch (type) {
  case TFieldType::ftSmallint:
  case TFieldType::ftInteger: return small ? TextRead::Int32 : TextRead::Driver;
  case TFieldType::ftLargeint: return small || oid == kInt8 ? TextRead::Int64 : TextRead::Driver;
  case TFieldType::ftFloat:
    return oid == kFloat4 || oid == kFloat8 || oid == kNumeric ? TextRead::Float : TextRead::Driver;
  case TFieldType::ftString:
  // The driver gives every type it has no reading of its own for as its text.
  case TFieldType::ftMemo: return oid == kText || oid == kVarChar || oid == kBpChar || KorDriverType(oid) == QMetaType::QString
                                      ? TextRead::Text
                                      : TextRead::Driver;
  case TFieldType::ftBoolean: return oid == kBool ? TextRead::Bool : TextRead::Driver;
  case TFieldType::ftDate: return oid == kDate ? TextRead::Date : TextRead::Driver;
  case TFieldType::ftDateTime: return oid == kTimestamp ? TextRead::DateTime : TextRead::Driver;
  default: return TextRead::Driver;
  }
}

bool TKorDataSet::LoadText(size_t row, int field, TextRead how, const char* s, int len)
{
  Store& st = *m_store;
  const auto put = [row](auto& column, auto v) {
    column[row] = v;
    return true;
  };
  int32_t i32 = 0;
  qint64 i64 = 0;
  double f64 = 0;
  switch (how) {
  case TextRead::Int32: return wholeNumber(s, len, i32) && put(st.present(row, field).i32, i32);
  case TextRead::Int64: return wholeNumber(s, len, i64) && put(st.present(row, field).i64, i64);
  case TextRead::Float:  // "NaN" and "Infinity" too
    return (shortDecimal(s, len, f64) || wholeNumber(s, len, f64)) && put(st.present(row, field).f64, f64);
  case TextRead::Bool:
    return len == 1 && (s[0] == 't' || s[0] == 'f') && put(st.present(row, field).i32, s[0] == 't' ? 1 : 0);
  case TextRead::Date: return isoDate(s, len, i64) && put(st.present(row, field).i32, int32_t(i64));
  case TextRead::DateTime: return isoDateTime(s, len, i64) && put(st.present(row, field).i64, i64);
  case TextRead::Text: {
    Store::Column& c = st.present(row, field);
    st.setBytes(c, row, s, len);
    return true;
  }
  case TextRead::Driver: break;
  }
  return false;
}

void TKorDataSet::LoadResultRows(const TResultRows& in, const std::vector<TextRead>& reads, size_t first,
                                 const TLeftValue& left)
{
  Store& st = *m_store;
  std::vector<TDayMemo>& days = st.days;
  // A run of rows that shares one word of null marks, and so one block of every column:
  // each column is read along it with its own reading chosen once, and its marks written
  // once. The run is short enough for the rows it reads to stay in the cache meanwhile.
  for (int row = 0; row < in.Count;) {
    const size_t r0 = first + size_t(row);
    const int end = std::min(in.Count, row + int(64 - r0 % 64));
    for (int f = 0; f < int(reads.size()); ++f) {
      Store::Column& c = st.cols[size_t(f)];
      uint64_t got = 0;
      // `read(i, text, length)` stores the value of the run's i-th row; false: the driver's.
      const auto each = [&](auto&& read) {
        for (int k = row; k < end; ++k) {
          const pg_result* res = in.OneEach ? in.Results[k] : in.Results[0];
          const int at = in.OneEach ? 0 : in.FirstRow + k;
          const int len = PQgetlength(res, at, f);
          if (len == 0 && PQgetisnull(res, at, f))
            continue;
          const char* text = PQgetvalue(res, at, f);
          if (read(size_t(k - row), text, len))
            got |= uint64_t(1) << ((r0 + size_t(k - row)) % 64);
          else
            left(k, f, text, len);
        }
      };
      switch (reads[size_t(f)]) {
      case TextRead::Int32: {
        int32_t* out = &c.i32[r0];
        each([out](size_t i, const char* s, int len) {
          int32_t v = 0;
          return wholeNumber(s, len, v) && (out[i] = v, true);
        });
        break;
      }
      case TextRead::Int64: {
        int64_t* out = &c.i64[r0];
        each([out](size_t i, const char* s, int len) {
          qint64 v = 0;
          return wholeNumber(s, len, v) && (out[i] = v, true);
        });
        break;
      }
      case TextRead::Float: {
        double* out = &c.f64[r0];
        each([out](size_t i, const char* s, int len) {
          double v = 0;
          return (shortDecimal(s, len, v) || wholeNumber(s, len, v)) && (out[i] = v, true);
        });
        break;
      }
      case TextRead::Bool: {
        int32_t* out = &c.i32[r0];
        each([out](size_t i, const char* s, int len) {
          return len == 1 && (s[0] == 't' || s[0] == 'f') && (out[i] = s[0] == 't' ? 1 : 0, true);
        });
        break;
      }
      case TextRead::Date: {
        int32_t* out = &c.i32[r0];
        TDayMemo& memo = days[size_t(f)];
        each([out, &memo](size_t i, const char* s, int len) {
          qint64 v = 0;
          return len == 10 && memo.Read(s, v) && (out[i] = int32_t(v), true);
        });
        break;
      }
      case TextRead::DateTime: {
        int64_t* out = &c.i64[r0];
        TDayMemo& memo = days[size_t(f)];
        each([out, &memo](size_t i, const char* s, int len) {
          qint64 v = 0;
          return isoDateTime(s, len, v, &memo) && (out[i] = v, true);
        });
        break;
      }
      case TextRead::Text: {
        // A new row's place is "empty", which an empty text keeps.
        uint32_t* out = &c.off[r0];
        each([&](size_t i, const char* s, int len) {
          if (len > 0)
            out[i] = c.arena.AppendText(s, len, st.loading);
          return true;
        });
        break;
      }
      case TextRead::Driver: each([](size_t, const char*, int) { return false; }); break;
      }
      c.nulls[r0 / 64] &= ~got;
    }
    row = end;
  }
}

void TKorDataSet::LoadRow(const pg_result* res, const std::vector<TextRead>& reads, size_t r, const TLeftValue& left)
{
  Store& st = *m_store;
  const size_t word = r / 64;
  const uint64_t bit = uint64_t(1) << (r % 64);
  const int n = int(reads.size());
  for (int f = 0; f < n; ++f) {
    const int len = PQgetlength(res, 0, f);
    if (len == 0 && PQgetisnull(res, 0, f))
      continue;
    const char* s = PQgetvalue(res, 0, f);
    Store::Column& c = st.cols[size_t(f)];
    bool ok = true;
    switch (reads[size_t(f)]) {
    case TextRead::Int32: ok = wholeNumber(s, len, c.i32[r]); break;
    case TextRead::Int64: {
      qint64 v = 0;
      ok = wholeNumber(s, len, v) && (c.i64[r] = v, true);
      break;
    }
    case TextRead::Float: {
      double v = 0;
      ok = (shortDecimal(s, len, v) || wholeNumber(s, len, v)) && (c.f64[r] = v, true);
      break;
    }
    case TextRead::Bool: ok = len == 1 && (s[0] == 't' || s[0] == 'f') && (c.i32[r] = s[0] == 't' ? 1 : 0, true); break;
    case TextRead::Date: {
      qint64 v = 0;
      ok = len == 10 && st.days[size_t(f)].Read(s, v) && (c.i32[r] = int32_t(v), true);
      break;
    }
    case TextRead::DateTime: {
      qint64 v = 0;
      ok = isoDateTime(s, len, v, &st.days[size_t(f)]) && (c.i64[r] = v, true);
      break;
    }
    case TextRead::Text:
      // A new row's place is "empty", which an empty text keeps.
      if (len > 0)
        c.off[r] = c.arena.AppendText(s, len, st.loading);
      break;
    case TextRead::Driver: ok = false; break;
    }
    if (ok)
      c.nulls[word] &= ~bit;
    else
      left(0, f, s, len);
  }
}

void TKorDataSet::EndLoad()
{
  m_store->shrink();
  // The row order is made once at its final size: growing it row by row while the count
  // is unknown would copy it again and again.
  const size_t shown = m_order.size();
  m_order.resize(m_store->rows);
  std::iota(m_order.begin() + ptrdiff_t(shown), m_order.end(), uint32_t(shown));
  m_order.shrink_to_fit();
}

size_t TKorDataSet::StorageBytes() const
{
  return m_store->bytes() + m_order.capacity() * sizeof(uint32_t);
}

void TKorDataSet::Open()
{
  if (Active())
    return;
  if (BeforeOpen)
    BeforeOpen(*this);
  DoOpen();
  m_state = TDataSetState::dsBrowse;
  m_cur = m_order.empty() ? -1 : 0;
  m_eof = m_bof = true;
  if (!m_order.empty())
    m_eof = false;
  Notify([this](TKorDataSetObserver* o) { o->DataSetReset(*this); });
  if (AfterOpen)
    AfterOpen(*this);
  if (AfterScroll)
    AfterScroll(*this);
}

void TKorDataSet::Close()
{
  if (!Active())
    return;
  if (BeforeClose)
    BeforeClose(*this);
  m_state = TDataSetState::dsInactive;
  m_buf.clear();
  m_old.clear();
  m_changed.clear();
  m_modified = false;
  m_store->reset(m_defs);
  m_order.clear();
  m_order.shrink_to_fit();
  m_cur = -1;
  m_eof = m_bof = true;
  Notify([this](TKorDataSetObserver* o) { o->DataSetReset(*this); });
  if (AfterClose)
    AfterClose(*this);
}

void TKorDataSet::Requery()
{
  CheckBrowseMode();
  QVariant key;
  const int k = FindField(QStringLiteral("REF"));
  if (Active() && k >= 0 && m_cur >= 0)
    key = ValueAt(m_cur, k);
  // A list read a page at a time comes back with as many pages as it had.
  const int had = RecordCount();
  Close();
  OpenTo(had);
  if (!key.isNull())
    Locate(QStringLiteral("REF"), key);
}

int TKorDataSet::FindField(const QString& name) const
{
  const auto it = m_fieldIndex.constFind(name);
  if (it != m_fieldIndex.constEnd())
    return it.value();
  return m_fieldIndex.value(name.toLower(), -1);
}

TKorField TKorDataSet::FieldByName(const QString& name)
{
  const int i = FindField(name);
  if (i < 0)
    throw EKorError(QStringLiteral("%1: '%2' alanı bulunamadı.").arg(Name.isEmpty() ? QStringLiteral("Veri kümesi") : Name, name));
  return TKorField(this, i);
}

TKorField TKorDataSet::Fields(int i)
{
  if (i < 0 || i >= FieldCount())
    throw EKorError(QStringLiteral("Alan sırası %1 geçersiz.").arg(i));
  return TKorField(this, i);
}

QStringList TKorDataSet::FieldNames() const
{
  QStringList r;
  for (const auto& d : m_defs)
    r << d.Name;
  return r;
}

QVariant TKorDataSet::StoredValue(int row, int field) const
{
  return m_store->get(m_order[size_t(row)], field);
}

QVariant TKorDataSet::ValueAt(int row, int field) const
{
  if (row < 0 || row >= RecordCount() || field < 0 || field >= FieldCount())
    return QVariant();
  if (row == m_cur && (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert))
    return m_buf[size_t(field)];
  return StoredValue(row, field);
}

std::vector<QVariant> TKorDataSet::RowValues(int row) const
{
  std::vector<QVariant> r(m_defs.size());
  for (int i = 0; i < FieldCount(); ++i)
    r[size_t(i)] = ValueAt(row, i);
  return r;
}

QVariant TKorDataSet::CurrentValue(int field) const
{
  CheckActive();
  if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
    return m_buf[size_t(field)];
  if (m_cur < 0)
    return QVariant();
  return StoredValue(m_cur, field);
}

void TKorDataSet::SetCurrentValue(int field, const QVariant& v)
{
  CheckActive();
  if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
    throw EKorError(QStringLiteral("%1: Veri kümesi düzenleme ya da ekleme kipinde değil.")
                        .arg(Name.isEmpty() ? QStringLiteral("Veri kümesi") : Name));
  const TFieldDef& def = m_defs[size_t(field)];
  if (def.ReadOnly)
    throw EKorError(QStringLiteral("'%1' alanı değiştirilemez.").arg(def.Name));
  m_buf[size_t(field)] = Coerce(def, v);
  m_changed[size_t(field)] = true;
  m_modified = true;
  const int row = m_cur;
  Notify([this, row](TKorDataSetObserver* o) { o->RowChanged(*this, row); });
}

void TKorDataSet::DoScroll(int row, bool eof, bool bof)
{
  const bool moved = row != m_cur;
  if (moved && BeforeScroll)
    BeforeScroll(*this);
  m_cur = row;
  m_eof = eof;
  m_bof = bof;
  if (moved) {
    Notify([this, row](TKorDataSetObserver* o) { o->CursorMoved(*this, row); });
    if (AfterScroll)
      AfterScroll(*this);
  }
}

void TKorDataSet::SetRecNo(int row)
{
  CheckActive();
  if (row < 0 || row >= RecordCount())
    return;
  CheckBrowseMode();
  DoScroll(row, false, false);
}

void TKorDataSet::First()
{
  CheckActive();
  CheckBrowseMode();
  DoScroll(m_order.empty() ? -1 : 0, m_order.empty(), true);
}

void TKorDataSet::Last()
{
  CheckActive();
  CheckBrowseMode();
  FetchAll();
  DoScroll(RecordCount() - 1, true, m_order.empty());
}

void TKorDataSet::Next()
{
  CheckActive();
  CheckBrowseMode();
  if (m_cur + 1 >= RecordCount() && CanFetchMore())
    FetchMore();
  if (m_cur + 1 < RecordCount())
    DoScroll(m_cur + 1, false, false);
  else
    m_eof = true;
}

void TKorDataSet::Prior()
{
  CheckActive();
  CheckBrowseMode();
  if (m_cur > 0)
    DoScroll(m_cur - 1, false, false);
  else
    m_bof = true;
}

bool TKorDataSet::Locate(const QString& fields, const QVariantList& values, bool caseInsensitive, bool partialKey)
{
  CheckActive();
  CheckBrowseMode();
  const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  std::vector<int> idx;
  for (const QString& n : names)
    idx.push_back(FieldByName(n.trimmed()).Index());
  if (idx.size() != size_t(values.size()))
    throw EKorError(QStringLiteral("Locate: alan ve değer sayıları farklı."));
  std::vector<QVariant> wanted;
  for (size_t i = 0; i < idx.size(); ++i) {
    try {
      wanted.push_back(Coerce(m_defs[size_t(idx[i])], values[int(i)]));
    } catch (const EKorError&) {
      return false;  // a value that cannot be in this field matches no row
    }
  }
  // The rows held first; then those still to come of a list read a page at a time.
  for (int r = 0; r < RecordCount() || (CanFetchMore() && (FetchAll(), r < RecordCount())); ++r) {
    bool all = true;
    for (size_t i = 0; i < idx.size() && all; ++i) {
      const QVariant have = StoredValue(r, idx[i]);
      const QVariant& want = wanted[i];
      if (have.isNull() || want.isNull()) {
        all = have.isNull() && want.isNull();
      } else if (have.typeId() == QMetaType::QString) {
        QString a = have.toString(), b = want.toString();
        if (caseInsensitive) {
          a = AnsiUpperCaseTr(a);
          b = AnsiUpperCaseTr(b);
        }
        all = partialKey ? a.startsWith(b) : a == b;
      } else {
        all = have == want;
      }
    }
    if (all) {
      DoScroll(r, false, false);
      return true;
    }
  }
  return false;
}

void TKorDataSet::BeginEditBuffer()
{
  m_buf.assign(m_defs.size(), QVariant());
  m_changed.assign(m_defs.size(), false);
  m_modified = false;
}

void TKorDataSet::StartInsert(int at)
{
  CheckActive();
  CheckBrowseMode();
  if (BeforeInsert)
    BeforeInsert(*this);
  const size_t stored = m_store->addRow();
  at = std::clamp(at, 0, RecordCount());
  m_order.insert(m_order.begin() + at, uint32_t(stored));
  m_cur = at;
  m_eof = m_bof = false;
  BeginEditBuffer();
  m_old.clear();
  m_state = TDataSetState::dsInsert;
  Notify([this, at](TKorDataSetObserver* o) { o->RowInserted(*this, at); });
  Notify([this](TKorDataSetObserver* o) { o->StateChanged(*this); });
  try {
    if (OnNewRecord)
      OnNewRecord(*this);
    m_modified = false;
    if (AfterInsert)
      AfterInsert(*this);
  } catch (...) {
    Cancel();
    throw;
  }
}

void TKorDataSet::Append() { StartInsert(RecordCount()); }
void TKorDataSet::Insert() { StartInsert(m_cur < 0 ? 0 : m_cur); }

void TKorDataSet::Edit()
{
  CheckActive();
  if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
    return;
  if (m_cur < 0) {
    Append();
    return;
  }
  if (BeforeEdit)
    BeforeEdit(*this);
  BeginEditBuffer();
  m_buf = RowValues(m_cur);
  m_old = m_buf;
  m_state = TDataSetState::dsEdit;
  Notify([this](TKorDataSetObserver* o) { o->StateChanged(*this); });
  if (AfterEdit)
    AfterEdit(*this);
}

void TKorDataSet::Post()
{
  CheckActive();
  if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
    return;
  Notify([this](TKorDataSetObserver* o) { o->UpdateRecord(*this); });
  m_writtenByRule.reset();
  if (BeforePost) {
    m_inBeforePost = true;
    try {
      BeforePost(*this);  // a rule refuses by raising; the row stays in edit
    } catch (...) {
      m_inBeforePost = false;
      m_writtenByRule.reset();
      throw;
    }
    m_inBeforePost = false;
  }
  const std::vector<QVariant> before = m_state == TDataSetState::dsInsert ? std::vector<QVariant>() : m_old;
  std::vector<QVariant> values;
  if (m_writtenByRule) {
    values = std::move(*m_writtenByRule);
    m_writtenByRule.reset();
  } else {
    values = m_buf;
    if (m_state == TDataSetState::dsInsert)
      WriteInsert(values, m_changed);
    else
      WriteUpdate(values, m_changed, m_old);
  }
  // Stored: the row takes the values the server gave back.
  const size_t stored = m_order[size_t(m_cur)];
  for (int i = 0; i < FieldCount(); ++i)
    m_store->set(stored, i, Coerce(m_defs[size_t(i)], values[size_t(i)]));
  m_state = TDataSetState::dsBrowse;
  m_buf.clear();
  m_old.clear();
  m_changed.clear();
  m_modified = false;
  const int row = m_cur;
  RowStored(before, RowValues(row));
  Notify([this, row](TKorDataSetObserver* o) { o->RowChanged(*this, row); });
  Notify([this](TKorDataSetObserver* o) { o->StateChanged(*this); });
  if (AfterPost)
    AfterPost(*this);
}

void TKorDataSet::WriteRecord()
{
  if (!m_inBeforePost)
    throw EKorError(QStringLiteral("%1: Kayıt yalnızca kaydetme kuralının içinden yazılabilir.").arg(Name));
  std::vector<QVariant> values = m_buf;
  m_writtenByRule.reset();
  if (m_state == TDataSetState::dsInsert)
    WriteInsert(values, m_changed);
  else
    WriteUpdate(values, m_changed, m_old);
  // What the server filled in (a key taken by the insert itself) is the rule's to read.
  for (size_t i = 0; i < values.size(); ++i)
    if (m_buf[i].isNull() && !values[i].isNull())
      m_buf[i] = values[i];
  m_writtenByRule = std::move(values);
}

void TKorDataSet::ForgetRows()
{
  CheckActive();
  if (m_state != TDataSetState::dsBrowse)
    Cancel();
  m_store->reset(m_defs);
  m_order.clear();
  m_cur = -1;
  m_eof = m_bof = true;
  Notify([this](TKorDataSetObserver* o) { o->DataSetReset(*this); });
}

void TKorDataSet::Cancel()
{
  if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
    return;
  if (BeforeCancel)
    BeforeCancel(*this);
  const bool inserting = m_state == TDataSetState::dsInsert;
  m_state = TDataSetState::dsBrowse;
  m_buf.clear();
  m_old.clear();
  m_changed.clear();
  m_modified = false;
  const int row = m_cur;
  if (inserting) {
    // The placeholder row leaves the view; its storage stays unused.
    m_order.erase(m_order.begin() + row);
    Notify([this, row](TKorDataSetObserver* o) { o->RowRemoved(*this, row); });
    m_cur = std::min(row, RecordCount() - 1);
    m_eof = m_order.empty();
    m_bof = m_order.empty();
    Notify([this](TKorDataSetObserver* o) { o->CursorMoved(*this, m_cur); });
  } else {
    Notify([this, row](TKorDataSetObserver* o) { o->RowChanged(*this, row); });
  }
  Notify([this](TKorDataSetObserver* o) { o->StateChanged(*this); });
  if (AfterCancel)
    AfterCancel(*this);
}

void TKorDataSet::Delete()
{
  CheckActive();
  if (m_state == TDataSetState::dsInsert) {
    Cancel();
    return;
  }
  if (m_state == TDataSetState::dsEdit)
    Cancel();
  if (m_cur < 0)
    throw EKorError(QStringLiteral("Silinecek kayıt yok."));
  if (BeforeDelete)
    BeforeDelete(*this);
  const std::vector<QVariant> gone = RowValues(m_cur);
  WriteDelete(gone);
  RowStored(gone, {});
  const int row = m_cur;
  m_order.erase(m_order.begin() + row);
  Notify([this, row](TKorDataSetObserver* o) { o->RowRemoved(*this, row); });
  m_cur = std::min(row, RecordCount() - 1);
  m_eof = m_cur < 0 || row >= RecordCount();
  m_bof = m_cur <= 0;
  if (m_order.empty())
    m_eof = m_bof = true;
  Notify([this](TKorDataSetObserver* o) { o->CursorMoved(*this, m_cur); });
  if (AfterDelete)
    AfterDelete(*this);
  if (AfterScroll)
    AfterScroll(*this);
}

void TKorDataSet::CheckBrowseMode()
{
  if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert) {
    if (m_modified || m_state == TDataSetState::dsEdit)
      Post();
    else
      Cancel();
  }
}

void TKorDataSet::WriteInsert(std::vector<QVariant>&, const std::vector<bool>&) {}
void TKorDataSet::WriteUpdate(std::vector<QVariant>&, const std::vector<bool>&, const std::vector<QVariant>&) {}
void TKorDataSet::WriteDelete(const std::vector<QVariant>&) {}

// ---------------------------------------------------------------------------
// Query

TKorQuery::TKorQuery(TKorConnection* connection) : Connection(connection) {}

TKorConnection& TKorQuery::Conn() const
{
  if (!Connection)
    throw EKorError(QStringLiteral("%1: Veri kümesinin bağlantısı yok.").arg(Name.isEmpty() ? QStringLiteral("Sorgu") : Name));
  return *Connection;
}

QString TKorQuery::TableName() const
{
  if (!m_tableName.isEmpty())
    return KorSqlTableName(m_tableName);
  // The name after the first word "from" followed by blanks, in either case: what the pattern
  // \bfrom\s+([A-Za-z_#][A-Za-z0-9_#.]*) finds without case, read by hand, for compiling the
  // pattern was a tenth of a millisecond of a program's first list. Without case the letters
  // take the Kelvin sign and the long s too (they fold to k and s); blanks and word letters
  // are ASCII.
  const auto letter = [](char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'\u212A' || c == u'\u017F';
  };
  const auto wordLetter = [](char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
  };
  const auto blank = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
  const auto is = [](char16_t c, char16_t lower) { return c == lower || c == lower - 32; };
  const char16_t* t = QStringView(SQL).utf16();
  const qsizetype n = SQL.size();
  for (qsizetype i = 0; i + 4 < n; ++i) {
    if (!is(t[i], u'f') || !is(t[i + 1], u'r') || !is(t[i + 2], u'o') || !is(t[i + 3], u'm') ||
        (i > 0 && wordLetter(t[i - 1])) || !blank(t[i + 4]))
      continue;
    qsizetype j = i + 5;
    while (j < n && blank(t[j]))
      ++j;
    if (j == n || !(letter(t[j]) || t[j] == u'_' || t[j] == u'#'))
      continue;
    qsizetype e = j + 1;
    while (e < n && (letter(t[e]) || (t[e] >= u'0' && t[e] <= u'9') || t[e] == u'_' || t[e] == u'#' || t[e] == u'.'))
      ++e;
    return SQL.mid(j, e - j);
  }
  return QString();
}

namespace {
TFieldType typeFromColumn(const TColumnInfo* col, QMetaType::Type mt)
{
  if (col) {
    const QString& t = col->DataType;
    if (t == QLatin1String("smallint"))
      return TFieldType::ftSmallint;
    if (t == QLatin1String("integer"))
      return TFieldType::ftInteger;
    if (t == QLatin1String("bigint"))
      return TFieldType::ftLargeint;
    if (t == QLatin1String("text"))
      return TFieldType::ftMemo;
    if (t == QLatin1String("bytea"))
      return TFieldType::ftBlob;
    if (t == QLatin1String("date"))
      return TFieldType::ftDate;
    if (t.startsWith(QLatin1String("timestamp")))
      return TFieldType::ftDateTime;
    if (t.startsWith(QLatin1String("time")))
      return TFieldType::ftTime;
    if (t == QLatin1String("boolean"))
      return TFieldType::ftBoolean;
    if (t == QLatin1String("double precision") || t == QLatin1String("real") || t.startsWith(QLatin1String("numeric")))
      return TFieldType::ftFloat;
  }
  switch (mt) {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::Short: return TFieldType::ftInteger;
  case QMetaType::LongLong:
  case QMetaType::ULongLong: return TFieldType::ftLargeint;
  case QMetaType::Double:
  case QMetaType::Float: return TFieldType::ftFloat;
  case QMetaType::Bool: return TFieldType::ftBoolean;
  case QMetaType::QDate: return TFieldType::ftDate;
  case QMetaType::QTime: return TFieldType::ftTime;
  case QMetaType::QDateTime: return TFieldType::ftDateTime;
  case QMetaType::QByteArray: return TFieldType::ftBlob;
  default: return TFieldType::ftString;
  }
}
}  // namespace

namespace {
// The value the driver gives for the server's text of a value of type `oid` (its own table of
// types, at the precision it reads by default), for the values the program does not read
// itself: the same value, without the driver holding the rows.
QVariant driverReading(unsigned oid, const char* s, int len)
{
  const QByteArray text = QByteArray::fromRawData(s, len);
  switch (KorDriverType(oid)) {
  case QMetaType::Bool: return bool(s[0] == 't');
  case QMetaType::LongLong:
    if (s[0] == '-')
      return text.toLongLong();
    return text.toULongLong();
  case QMetaType::Int: return std::atoi(s);
  case QMetaType::Double: {
    bool ok = false;
    double v = text.toDouble(&ok);
    if (!ok) {
      if (qstricmp(s, "Infinity") == 0)
        v = std::numeric_limits<double>::infinity();
      else if (qstricmp(s, "-Infinity") == 0)
        v = -std::numeric_limits<double>::infinity();
      else
        return QVariant();
    }
    return v;
  }
  case QMetaType::QDate: return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
  case QMetaType::QTime: return QTime::fromString(QString::fromLatin1(text), Qt::ISODate);
  case QMetaType::QDateTime: return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toLocalTime();
  case QMetaType::QByteArray: {
    size_t n = 0;
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(s), &n);
    if (!bytes)
      return QByteArray();
    QByteArray r(reinterpret_cast<const char*>(bytes), qsizetype(n));
    PQfreemem(bytes);
    return r;
  }
  default: return QString::fromUtf8(s, len);
  }
}
}  // namespace

void TKorQuery::DescribeFields(const QList<TResultColumn>& rec, const TTableInfo* info)
{
  QList<TFieldDef> defs;
  // The columns of a table's rows mostly come in the table's order: each is looked for where
  // the one before it was found first, not through every column.
  int next = 0;
  for (const TResultColumn& f : rec) {
    int ti = -1;
    if (info) {
      ti = next < int(info->Columns.size()) && info->Columns[next].Name.compare(f.Name, Qt::CaseInsensitive) == 0
               ? next
               : info->IndexOf(f.Name);
      if (ti >= 0)
        next = ti + 1;
    }
    const TColumnInfo* col = ti >= 0 ? &info->Columns[ti] : nullptr;
    TFieldDef d;
    d.Name = f.Name;
    d.DataType = typeFromColumn(col, f.Type);
    d.Size = col ? col->Size : 0;
    d.InTable = col != nullptr;
    d.AutoInc = col && col->Identity;
    d.HasDefault = col && col->HasDefault;
    d.ReadOnly = d.AutoInc;
    defs.append(d);
  }
  SetFieldDefs(defs);
}

void TKorQuery::DoOpen()
{
  m_lastKey.clear();
  m_more = false;
  m_read = 0;
  m_totalRows.reset();
  m_sums.clear();
  TKorConnection& c = Conn();
  const QString table = TableName();
  // A copy (its lists are shared): a statement that meets a lost session reconnects, and a
  // new session reads its catalogue afresh.
  const TTableInfo tableInfo = table.isEmpty() ? TTableInfo() : c.TableInfo(table);
  const TTableInfo* info = table.isEmpty() ? nullptr : &tableInfo;
  std::vector<TextRead> reads;
  const auto readsOf = [&](const pg_result* res) {
    reads.resize(size_t(FieldCount()));
    for (int i = 0; i < FieldCount(); ++i)
      reads[size_t(i)] = textReadOf(PQftype(res, i), FieldDef(i).DataType);
  };
  if (KeepPlan && !Params.isEmpty()) {
    // A kept plan is executed by the driver; its rows come whole, or one by one inside a
    // transaction.
    QSqlQuery q = c.ExecPrepared(SQL, Params);
    m_sources = KorColumnSources(q);
    DescribeFields(KorResultColumns(q), info);
    const int n = FieldCount();
    const auto driverValue = [&](size_t r, int i) {
      const QVariant v = q.value(i);
      if (!v.isNull())
        LoadValue(r, i, v);
    };
    if (const pg_result* whole = KorPgWholeResult(q)) {
      const int rows = PQntuples(whole);
      BeginLoad(size_t(rows));
      readsOf(whole);
      const size_t first = LoadNewRows(size_t(rows));
      std::vector<std::pair<int, int>> left;
      LoadResultRows({&whole, rows, 0, false}, reads, first, [&](int row, int i, const char*, int) { left.emplace_back(row, i); });
      for (const auto& [row, i] : left)
        if (q.at() == row || q.seek(row))
          driverValue(first + size_t(row), i);
    } else {
      BeginLoad(0);
      while (q.next()) {
        const size_t r = LoadNewRow();
        int row = 0;
        const pg_result* res = KorPgResult(q, row);
        if (res && reads.empty())
          readsOf(res);
        for (int i = 0; i < n; ++i) {
          const int len = res ? PQgetlength(res, row, i) : 0;
          if (res && len == 0 && PQgetisnull(res, row, i))
            continue;
          if (!res || !LoadText(r, i, reads[size_t(i)], PQgetvalue(res, row, i), len))
            driverValue(r, i);
        }
      }
    }
    q.finish();
    EndLoad();
    return;
  }
  if (!Paged()) {
    ReadRows(SQL, Params, info, true);
    return;
  }
  for (const TPageKey& k : std::as_const(PageKeys))
    if (k.Field.isEmpty() || k.Expr.isEmpty())
      throw EKorError(QStringLiteral("%1: Sayfa anahtarı eksik.").arg(Name));
  TParams params;
  // The first page, or as many whole pages as the rows asked for take.
  const int pages = std::max(1, (m_openTo + PageRows - 1) / PageRows);
  const int limit = RowLimit > 0 ? std::min(pages * PageRows, RowLimit) : pages * PageRows;
  const QString first = PageSql(false, limit, params);
  ReadRows(first, params, info, true);
  try {
    for (const TPageKey& k : std::as_const(PageKeys))
      if (FindField(k.Field) < 0)
        throw EKorError(QStringLiteral("%1: Sayfa anahtarı '%2' sonuçta yok.").arg(Name, k.Field));
    m_read = int(StoredRows());
    m_more = m_read == limit && (RowLimit <= 0 || m_read < RowLimit);
    KeepLastKey(0);
  } catch (...) {
    m_more = false;
    BeginLoad(0);
    EndLoad();
    throw;
  }
}

void TKorQuery::ReadRows(const QString& sql, const TParams& params, const TTableInfo* info, bool first)
{
  TKorConnection& c = Conn();
  // The rows are read as they arrive, a row at a time, while the server sends the rest.
  std::vector<TextRead> reads;
  std::vector<unsigned> types;
  // Rows are made a run ahead, in one go for each column, and filled as they come.
  size_t ahead = 0, next = 0;
  const size_t firstStored = first ? 0 : BeginMoreRows();
  TKorConnection::TRowReader reader;
  reader.Columns = [&](const pg_result* res) {
    if (first) {
      m_sources = KorColumnSources(res);
      DescribeFields(KorResultColumns(res), info);
      BeginLoad(0);
    } else if (PQnfields(res) != FieldCount()) {
      throw EKorError(QStringLiteral("%1: Listenin sütunları okunurken değişti.").arg(Name));
    }
    reads.resize(size_t(FieldCount()));
    types.resize(reads.size());
    for (int i = 0; i < FieldCount(); ++i) {
      reads[size_t(i)] = textReadOf(PQftype(res, i), FieldDef(i).DataType);
      types[size_t(i)] = PQftype(res, i);
    }
    ahead = 0;
  };
  reader.Rows = [&](const pg_result* res) {
    const int rows = PQntuples(res);
    if (rows == 1 && ahead == 0) {
      next = LoadNewRows(64);
      ahead = 64;
    }
    if (rows != 1 && ahead > 0) {
      DropNewRows(ahead);
      ahead = 0;
    }
    const size_t at = rows == 1 ? (--ahead, next++) : LoadNewRows(size_t(rows));
    // The values the program does not read itself, as the driver reads them.
    const auto keep = [&](int row, int i, const char* text, int len) {
      const QVariant v = driverReading(types[size_t(i)], text, len);
      if (!v.isNull())
        LoadValue(at + size_t(row), i, v);
    };
    if (rows == 1)
      LoadRow(res, reads, at, keep);
    else
      LoadResultRows({&res, rows, 0, false}, reads, at, keep);
  };
  try {
    c.Stream(sql, params, reader);
    DropNewRows(ahead);
  } catch (...) {
    // Rows of an answer that failed half-way are not kept.
    if (first) {
      BeginLoad(0);
      EndLoad();
    } else {
      DropRowsFrom(firstStored);
      EndMoreRows(firstStored);
    }
    throw;
  }
  if (first)
    EndLoad();
}

bool TKorQuery::Paged() const
{
  return PageRows > 0 && !PageKeys.isEmpty() && SQL.contains(kPageMark);
}

const QString TKorQuery::kPageMark = QStringLiteral("/*sayfa*/ TRUE");

QString TKorQuery::PageSql(bool afterLast, int limit, TParams& params) const
{
  params = Params;
  QString cond = QStringLiteral("TRUE");
  if (afterLast && !m_lastKey.isEmpty()) {
    // After the last row read in the list's order. One direction throughout, no empty value
    // possible: a row comparison, which the server reads from an index on the keys; else
    // key by key, empty values where the server sorts them (last, first when descending).
    const auto mark = [&](int i) {
      const QString name = QStringLiteral("KORSAYFA") + QChar(u'A' + i);
      params.insert(name, m_lastKey[i]);
      return QLatin1Char(':') + name;
    };
    bool row = true;
    for (int i = 0; i < PageKeys.size(); ++i)
      row = row && !PageKeys[i].Nullable && !m_lastKey[i].isNull() && PageKeys[i].Descending == PageKeys[0].Descending;
    if (row) {
      QStringList exprs, marks;
      for (int i = 0; i < PageKeys.size(); ++i) {
        exprs << PageKeys[i].Expr;
        marks << mark(i);
      }
      cond = exprs.size() == 1 ? exprs[0] : QStringLiteral("(") + exprs.join(QStringLiteral(", ")) + QStringLiteral(")");
      cond += PageKeys[0].Descending ? QStringLiteral(" < ") : QStringLiteral(" > ");
      cond += marks.size() == 1 ? marks[0] : QStringLiteral("(") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    } else {
      QStringList terms;
      QString equal;
      for (int i = 0; i < PageKeys.size(); ++i) {
        const TPageKey& k = PageKeys[i];
        const bool empty = m_lastKey[i].isNull();
        const QString m = empty ? QString() : mark(i);
        QString after;
        if (!k.Descending)
          after = empty ? QString() : k.Nullable ? QStringLiteral("(%1 > %2 OR %1 IS NULL)").arg(k.Expr, m)
                                                 : k.Expr + QStringLiteral(" > ") + m;
        else
          after = empty ? k.Expr + QStringLiteral(" IS NOT NULL") : k.Expr + QStringLiteral(" < ") + m;
        if (!after.isEmpty())
          terms << (equal.isEmpty() ? after : equal + QStringLiteral(" AND ") + after);
        const QString same = empty ? k.Expr + QStringLiteral(" IS NULL") : k.Expr + QStringLiteral(" = ") + m;
        equal = equal.isEmpty() ? same : equal + QStringLiteral(" AND ") + same;
      }
      cond = terms.isEmpty() ? QStringLiteral("FALSE") : QStringLiteral("((") + terms.join(QStringLiteral(") OR (")) + QStringLiteral("))");
    }
  }
  QString sql = SQL;
  sql.replace(kPageMark, cond);
  if (limit > 0)
    sql += QStringLiteral("\nLIMIT ") + QString::number(limit);
  return sql;
}

QString TKorQuery::TotalsStatement() const
{
  if (!TotalsSql.isEmpty())
    return TotalsSql;
  QString sums;
  for (const QString& f : TotalFields) {
    const int i = FindField(f);
    const QString name = i >= 0 ? FieldDef(i).Name : f;  // as the server names the column
    sums += QStringLiteral(", %1(kor_toplam.\"%2\")")
                .arg(i >= 0 && Counted(i) ? QStringLiteral("count") : QStringLiteral("sum"),
                     QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")));
  }
  QString whole = SQL;
  whole.replace(kPageMark, QStringLiteral("TRUE"));
  if (RowLimit > 0)
    whole += QStringLiteral("\nLIMIT ") + QString::number(RowLimit);
  return QStringLiteral("SELECT count(*)") + sums + QStringLiteral(" FROM (\n") + whole + QStringLiteral("\n) kor_toplam");
}

void TKorQuery::KeepLastKey(size_t firstStored)
{
  if (StoredRows() <= firstStored)
    return;
  m_lastKey.clear();
  for (const TPageKey& k : std::as_const(PageKeys))
    m_lastKey << StoredRowValue(StoredRows() - 1, FindField(k.Field));
}

bool TKorQuery::Counted(int field) const
{
  switch (FieldDef(field).DataType) {
  case TFieldType::ftSmallint:
  case TFieldType::ftInteger:
  case TFieldType::ftLargeint:
  case TFieldType::ftFloat: return false;
  default: return true;
  }
}

bool TKorQuery::TotalsPending() const { return Active() && m_more && !m_totalRows; }

void TKorQuery::ReadTotals()
{
  if (!TotalsPending())
    return;
  QSqlQuery q = Conn().Exec(TotalsStatement(), QVariantMap(Params));
  if (!q.next())
    throw EKorError(QStringLiteral("%1: Liste toplamları okunamadı.").arg(Name));
  m_totalRows = q.value(0).toLongLong();
  m_sums.assign(size_t(FieldCount()), std::nullopt);
  for (int k = 0; k < TotalFields.size(); ++k) {
    const int f = FindField(TotalFields[k]);
    if (f < 0)
      throw EKorError(QStringLiteral("%1: Toplam alanı '%2' sonuçta yok.").arg(Name, TotalFields[k]));
    m_sums[size_t(f)] = q.value(k + 1).toDouble();
  }
  q.finish();
}

void TKorQuery::ReadPage(int limit)
{
  if (RowLimit > 0)
    limit = limit > 0 ? std::min(limit, RowLimit - m_read) : RowLimit - m_read;
  TParams params;
  const QString sql = PageSql(true, limit, params);
  const size_t first = StoredRows();
  ReadRows(sql, params, nullptr, false);
  const size_t got = StoredRows() - first;
  m_read += int(got);
  m_more = limit > 0 && got == size_t(limit) && (RowLimit <= 0 || m_read < RowLimit);
  KeepLastKey(first);
  EndMoreRows(first);
}

bool TKorQuery::CanFetchMore() const { return Active() && m_more; }

void TKorQuery::FetchMore()
{
  if (CanFetchMore())
    ReadPage(PageRows);
}

void TKorQuery::FetchAll()
{
  if (CanFetchMore())
    ReadPage(0);
}

void TKorQuery::OpenTo(int rows)
{
  m_openTo = rows;
  const auto reset = qScopeGuard([this] { m_openTo = 0; });
  Open();
}

int TKorQuery::TotalRows() const
{
  if (!m_more || !m_totalRows)
    return RecordCount();
  return int(std::max<qint64>(*m_totalRows, RecordCount()));
}

std::optional<double> TKorQuery::WholeSum(int field) const
{
  if (!m_more || !m_totalRows || field < 0 || size_t(field) >= m_sums.size())
    return std::nullopt;
  return m_sums[size_t(field)];
}

void TKorQuery::RowStored(const std::vector<QVariant>& before, const std::vector<QVariant>& after)
{
  if (!m_more || !m_totalRows)
    return;
  *m_totalRows += (before.empty() ? 1 : 0) - (after.empty() ? 1 : 0);
  const auto value = [this](const std::vector<QVariant>& row, size_t f) {
    if (row.empty())
      return 0.0;
    return Counted(int(f)) ? (row[f].isNull() ? 0.0 : 1.0) : row[f].toDouble();
  };
  for (size_t f = 0; f < m_sums.size(); ++f)
    if (m_sums[f])
      *m_sums[f] += value(after, f) - value(before, f);
}

int TKorQuery::KeyIndex() const
{
  return FindField(KeyFieldName);
}

namespace {
// A required column (no empty value, no default the server gives) left empty in the row about
// to be written: refused naming the field as the screen shows it, before the statement goes.
// A new row checks every field; a changed row the fields it changes.
void RequireFilled(TKorConnection& c, const QString& table, const TKorDataSet& ds, const std::vector<QVariant>& values,
                   const std::vector<bool>* changed)
{
  const TTableInfo& info = c.TableInfo(table);
  if (!info.Exists())
    return;
  for (int i = 0; i < ds.FieldCount(); ++i) {
    const TFieldDef& d = ds.FieldDef(i);
    if (!d.InTable || d.AutoInc || d.HasDefault || !values[size_t(i)].isNull() || (changed && !(*changed)[size_t(i)]))
      continue;
    const int col = info.IndexOf(d.Name);
    if (col < 0)
      continue;
    const TColumnInfo& ci = info.Columns[col];
    if (ci.Nullable || ci.HasDefault || ci.Identity)
      continue;
    throw ERequiredField(d.DisplayLabel.isEmpty() ? QStringLiteral("Doldurulması gereken bir alan boş bırakıldı.")
                                                  : QStringLiteral("\"%1\" boş bırakılamaz!").arg(d.DisplayLabel),
                         d.Name);
  }
}
}  // namespace

void TKorQuery::WriteInsert(std::vector<QVariant>& values, const std::vector<bool>& changed)
{
  if (ReadOnly)
    return;
  // A row written into a list read a page at a time may sort among the rows still to come,
  // and would come again with them: they are read first.
  FetchAll();
  const QString table = TableName();
  if (table.isEmpty())
    throw EKorError(QStringLiteral("%1: Kaydın yazılacağı tablo belli değil.").arg(Name));
  RequireFilled(Conn(), table, *this, values, nullptr);
  const TTableInfo& info = Conn().TableInfo(table);
  QStringList cols, marks, returned;
  std::vector<int> returnedFields;
  QVariantList params;
  for (int i = 0; i < FieldCount(); ++i) {
    const TFieldDef& d = FieldDef(i);
    if (!d.InTable)
      continue;
    if (values[size_t(i)].isNull()) {
      // A value emptied on purpose (a box cleared, a rule's own empty) stays empty where the
      // column allows it; the server's default stands for a value never given.
      const int col = info.Exists() ? info.IndexOf(d.Name) : -1;
      const bool bosaltildi = d.HasDefault && !d.AutoInc && size_t(i) < changed.size() && changed[size_t(i)] && col >= 0 &&
                              info.Columns[col].Nullable && !info.Columns[col].Identity;
      if (!bosaltildi) {
        // The default comes back with the row.
        if (d.HasDefault || d.AutoInc) {
          returned << d.Name;
          returnedFields.push_back(i);
        }
        continue;
      }
    }
    cols << d.Name;
    marks << QStringLiteral("?");
    params << values[size_t(i)];
  }
  QString sql = cols.isEmpty()
                    ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                    : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
  if (!returned.isEmpty())
    sql += QStringLiteral(" RETURNING ") + returned.join(QLatin1String(", "));
  QSqlQuery q = Conn().Exec(sql, params);
  if (!returned.isEmpty() && q.next())
    for (size_t i = 0; i < returnedFields.size(); ++i)
      values[size_t(returnedFields[i])] = q.value(int(i));
  q.finish();
}

void TKorQuery::WriteUpdate(std::vector<QVariant>& values, const std::vector<bool>& changed,
                            const std::vector<QVariant>& old)
{
  if (ReadOnly)
    return;
  // A row whose place in the list moves may move among the rows still to come (see WriteInsert).
  for (const TPageKey& k : std::as_const(PageKeys))
    if (const int f = FindField(k.Field); CanFetchMore() && f >= 0 && changed[size_t(f)]) {
      FetchAll();
      break;
    }
  QStringList sets;
  QVariantList params;
  for (int i = 0; i < FieldCount(); ++i) {
    const TFieldDef& d = FieldDef(i);
    if (!d.InTable || !changed[size_t(i)] || values[size_t(i)] == old[size_t(i)])
      continue;
    sets << d.Name + QStringLiteral(" = ?");
    params << values[size_t(i)];
  }
  if (sets.isEmpty())
    return;
  const int k = KeyIndex();
  const QString table = TableName();
  if (k < 0 || table.isEmpty())
    throw EKorError(QStringLiteral("%1: Anahtar alanı olmayan bir kayıt güncellenemez.").arg(Name));
  RequireFilled(Conn(), table, *this, values, &changed);
  params << old[size_t(k)];
  const int n = Conn().ExecCount(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                     .arg(table, sets.join(QLatin1String(", ")), FieldDef(k).Name),
                                 params);
  if (n == 0)
    throw EKorError(QStringLiteral("Kayıt bulunamadı! Başka bir kullanıcı tarafından silinmiş olabilir."));
}

void TKorQuery::WriteDelete(const std::vector<QVariant>& values)
{
  if (ReadOnly)
    return;
  const int k = KeyIndex();
  const QString table = TableName();
  if (k < 0 || table.isEmpty())
    throw EKorError(QStringLiteral("%1: Anahtar alanı olmayan bir kayıt silinemez.").arg(Name));
  Conn().ExecCount(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, FieldDef(k).Name), {values[size_t(k)]});
}

int TKorQuery::ExecSQL()
{
  QSqlQuery q = Conn().Exec(SQL, Params);
  const int n = q.numRowsAffected();
  q.finish();
  return n;
}

TKorTable::TKorTable(TKorConnection* connection, const QString& tableName) : TKorQuery(connection)
{
  SetTableName(tableName);
  Name = tableName;
}

void TKorTable::DoOpen()
{
  if (SQL.isEmpty())
    SQL = QStringLiteral("select * from ") + TableName();
  TKorQuery::DoOpen();
}

int KorSonrakiNo(const TKorDataSet& Ds, const QString& Alan)
{
  const int s = Ds.FindField(Alan);
  int enBuyuk = 0;
  for (int i = 0; i < Ds.RecordCount(); ++i)
    enBuyuk = std::max(enBuyuk, Ds.ValueAt(i, s).toInt());
  return enBuyuk + 1;
}
