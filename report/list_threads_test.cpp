// The work of a large drawing on two threads. Reading: one thread scans the
// file chunk by chunk while the other handles the pairs, so chunk ends fall
// inside every kind of entity; the tables must be those of a reading in one
// chunk, and the first error in file order the one reported. Listing: the
// lines on one thread, the other kinds on the other, their rows handed on
// after the lines' rows; the list must be the same, byte for byte, as when
// one thread lists every kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dxf/dxf_errors.h"
#include "dxf/dxf_reader.h"
#include "dxf/pair_scanner.h"
#include "dxf/test_files.h"
#include "report/list_rows.h"
#include "report/list_writer.h"

namespace {

using testing_files::ReadBytes;
using testing_files::TTempFolder;

// A pair of lines, each ended by CR LF.
void Pair(std::string& Text, int Code, std::string_view Value) {
  Text += std::to_string(Code);
  Text += "\r\n";
  Text += Value;
  Text += "\r\n";
}

// Several pairs, in order.
void Pairs(std::string& Text, std::initializer_list<std::pair<int, std::string_view>> Items) {
  for (const auto& [code, value] : Items) Pair(Text, code, value);
}

// A drawing of about Count entities of every kind the list measures (lines,
// circles, arcs, open and closed polylines with and without bulges, old-style
// polylines, ellipses), on a few layers, colours and linetypes, with lengths
// that repeat, and every seventh entity copied exactly onto an earlier one.
std::string MixedDrawing(int Count) {
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t Range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % Range;
  };
  auto number = [&next](std::uint32_t Range) { return std::to_string(next(Range)) + "." + std::to_string(next(10)); };
  const char* const layers[] = {"0", "\x95\xc7", "B", "\x8c\x9a\x8b\xef"};  // 0, 壁, B, 建具
  std::vector<std::string> entities;
  std::string text;
  for (int i = 0; i < Count; ++i) {
    if (i % 7 == 6 && !entities.empty()) {
      text += entities[next(static_cast<std::uint32_t>(entities.size()))];
      continue;
    }
    std::string e;
    const std::uint32_t kind = next(7);
    static const char* const types[] = {"LINE", "CIRCLE", "ARC", "LWPOLYLINE", "LWPOLYLINE", "POLYLINE", "ELLIPSE"};
    Pair(e, 0, types[kind]);
    Pair(e, 8, layers[next(4)]);
    if (next(3) == 0) Pair(e, 62, std::to_string(1 + next(3)));
    if (next(4) == 0) Pair(e, 6, "DASHED");
    switch (kind) {
      case 0:
        Pair(e, 10, number(100)), Pair(e, 20, number(100)), Pair(e, 11, number(100)), Pair(e, 21, number(100));
        break;
      case 1:
        Pair(e, 10, number(100)), Pair(e, 20, number(100)), Pair(e, 40, number(20));
        break;
      case 2:
        Pair(e, 10, number(100)), Pair(e, 20, number(100)), Pair(e, 40, number(20));
        Pair(e, 50, number(360)), Pair(e, 51, number(360));
        break;
      case 3:
      case 4: {
        const std::uint32_t vertices = 2 + next(5);
        Pair(e, 90, std::to_string(vertices));
        Pair(e, 70, kind == 4 ? "1" : "0");
        for (std::uint32_t v = 0; v < vertices; ++v) {
          Pair(e, 10, number(50)), Pair(e, 20, number(50));
          if (next(3) == 0) Pair(e, 42, "0.5");
        }
        break;
      }
      case 5: {
        Pair(e, 70, next(2) == 0 ? "1" : "0");
        const std::uint32_t vertices = 2 + next(4);
        for (std::uint32_t v = 0; v < vertices; ++v) {
          Pair(e, 0, "VERTEX");
          Pair(e, 8, "0");
          Pair(e, 10, number(50)), Pair(e, 20, number(50));
        }
        Pair(e, 0, "SEQEND");
        break;
      }
      case 6:
        Pair(e, 10, number(100)), Pair(e, 20, number(100)), Pair(e, 11, number(20)), Pair(e, 21, "0");
        Pair(e, 40, "0.5"), Pair(e, 41, "0"), Pair(e, 42, next(2) == 0 ? "6.283185307179586" : "3.0");
        break;
    }
    text += e;
    entities.push_back(std::move(e));
  }
  return text;
}

std::string EntitiesOnly(const std::string& Entities) {
  std::string text;
  Pair(text, 0, "SECTION");
  Pair(text, 2, "ENTITIES");
  text += Entities;
  Pair(text, 0, "ENDSEC");
  Pair(text, 0, "EOF");
  return text;
}

// A polyline of Count vertices, LWPOLYLINE or POLYLINE with VERTEX entities
// (flags 32 on every third).
std::string LongPolyline(bool Light, int Count) {
  std::string e;
  Pair(e, 0, Light ? "LWPOLYLINE" : "POLYLINE");
  Pair(e, 8, "LONG");
  if (Light) Pair(e, 90, std::to_string(Count));
  for (int v = 0; v < Count; ++v) {
    if (!Light) {
      Pair(e, 0, "VERTEX");
      Pair(e, 8, "LONG");
    }
    Pair(e, 10, std::to_string(v * 7 % 101) + ".25");
    Pair(e, 20, std::to_string(v * 13 % 89) + ".5");
    if (v % 4 == 1) Pair(e, 42, "0.25");
    if (!Light && v % 3 == 0) Pair(e, 70, "32");
  }
  if (!Light) Pair(e, 0, "SEQEND");
  return e;
}

// A whole drawing: a header with its unit, a style table, block definitions
// (one nesting another, with attribute definitions), and in its entities
// the mixed ones, texts of both kinds, long polylines, splines, and
// references with attributes.
std::string WholeDrawing() {
  std::string text;
  Pairs(text, {{999, "made for the test"},
               {0, "SECTION"},
               {2, "HEADER"},
               {9, "$ACADVER"},
               {1, "AC1015"},
               {9, "$INSUNITS"},
               {70, "4"},
               {0, "ENDSEC"},
               {0, "SECTION"},
               {2, "TABLES"},
               {0, "TABLE"},
               {2, "STYLE"},
               {0, "STYLE"},
               {2, "Standard"},
               {40, "2.5"},
               {0, "STYLE"},
               {2, "JP"},
               {40, "3.5"},
               {0, "ENDTAB"},
               {0, "ENDSEC"},
               {0, "SECTION"},
               {2, "BLOCKS"}});
  for (int b = 0; b < 3; ++b) {
    Pair(text, 0, "BLOCK");
    Pair(text, 8, "0");
    Pair(text, 2, b == 0 ? "SYM" : b == 1 ? "NEST" : "Æ¾");  // 照明
    Pair(text, 10, "0");
    Pair(text, 20, "0");
    if (b == 1) {
      Pair(text, 0, "INSERT");
      Pair(text, 8, "0");
      Pair(text, 2, "SYM");
      Pair(text, 10, "5"), Pair(text, 20, "5"), Pair(text, 41, "2"), Pair(text, 42, "2");
    }
    text += LongPolyline(true, 40);
    Pair(text, 0, "CIRCLE");
    Pair(text, 8, "0");
    Pair(text, 10, "1"), Pair(text, 20, "1"), Pair(text, 40, std::to_string(b + 1));
    Pair(text, 0, "ATTDEF");
    Pair(text, 2, "TAG");
    Pair(text, 0, "ENDBLK");
  }
  Pair(text, 0, "ENDSEC");
  Pair(text, 0, "SECTION");
  Pair(text, 2, "ENTITIES");
  text += MixedDrawing(3000);
  for (int i = 0; i < 200; ++i) {
    Pair(text, 0, i % 2 == 0 ? "TEXT" : "MTEXT");
    Pair(text, 8, "T");
    Pair(text, 10, std::to_string(i)), Pair(text, 20, "3.5");
    if (i % 3 == 0) Pair(text, 7, "JP");
    Pair(text, 1, "® " + std::to_string(i));  // 部屋
    if (i % 2 == 1) Pair(text, 3, " and more text");
    Pair(text, 0, "INSERT");
    Pair(text, 8, "SYMBOLS");
    Pair(text, 66, "1");
    Pair(text, 2, i % 3 == 0 ? "SYM" : i % 3 == 1 ? "NEST" : "Æ¾");
    Pair(text, 10, std::to_string(i * 10)), Pair(text, 20, std::to_string(i % 7));
    Pair(text, 50, std::to_string(i % 4 * 90));
    Pair(text, 0, "ATTRIB");
    Pair(text, 2, "TAG");
    Pair(text, 1, "V" + std::to_string(i % 5));
    Pair(text, 0, "SEQEND");
    if (i % 20 == 0) text += LongPolyline(i % 40 == 0, 300);
    if (i % 10 == 0) {
      Pair(text, 0, "SPLINE");
      Pair(text, 8, "S");
      Pair(text, 71, "1");
      for (const char* knot : {"0", "0", "1", "2", "2"}) Pair(text, 40, knot);
      for (int k = 0; k < 3; ++k) Pair(text, 10, std::to_string(k * i)), Pair(text, 20, std::to_string(k));
    }
  }
  Pair(text, 0, "ENDSEC");
  Pair(text, 0, "EOF");
  return text;
}

// The CSV list of a drawing read afresh, listed with the two-thread way
// taken from Threshold records on.
std::string List(const std::string& Drawing, const TReportOptions& Options, std::size_t Threshold) {
  TTempFolder folder;
  TMemorySource source(Drawing);
  TDrawing drawing;
  ReadDrawing(source, {Options.Exact, false, Options.Blocks, Options.Areas}, drawing);
  TListForm form;
  form.Areas = Options.Areas;
  form.Blocks = Options.Blocks;
  TListWriter list(form);
  const std::string out = folder.File("list.csv");
  EXPECT_TRUE(list.Open(out));
  const std::size_t kept = ListOnTwoThreadsFrom;
  ListOnTwoThreadsFrom = Threshold;
  ListDrawing(drawing, Options, list);
  ListOnTwoThreadsFrom = kept;
  list.Close();
  return ReadBytes(out);
}

struct TMode {
  const char* Name;
  bool Exact, Areas, Blocks;
};

const TMode kModes[] = {
    {"plain", false, false, false},
    {"exact", true, false, false},
    {"areas and blocks", false, true, true},
    {"exact, areas and blocks", true, true, true},
};

void ExpectSameOnTwoThreads(const std::string& Name, const std::string& Drawing) {
  for (const TMode& mode : kModes) {
    SCOPED_TRACE(Name + ", " + mode.Name);
    TReportOptions options;
    options.Exact = mode.Exact;
    options.Areas = mode.Areas;
    options.Blocks = mode.Blocks;
    const std::string one = List(Drawing, options, std::numeric_limits<std::size_t>::max());
    const std::string two = List(Drawing, options, 0);
    EXPECT_FALSE(one.empty());
    EXPECT_EQ(two, one);
  }
}

TEST(ListThreadsTest, GeneratedDrawingListsAlikeOnTwoThreads) {
  const std::string drawing = EntitiesOnly(MixedDrawing(20000));
  // Every kind is there, and rows repeat: the list groups and counts.
  const std::string list = List(drawing, {}, 0);
  for (const char* kind :
       {"\x90\xfc", "\x89\x7e", "\x89\x7e\x8c\xca", "\x91\xbd\x8a\x70\x90\xfc"})  // 線 円 円弧 多角線
    EXPECT_NE(list.find(std::string(",") + kind + ","), std::string::npos) << kind;
  ExpectSameOnTwoThreads("generated", drawing);
}

TEST(ListThreadsTest, ProjectDrawingsListAlikeOnTwoThreads) {
  for (const char* name : {"/../samples/sample.dxf", "/sample_selection.dxf", "/block_selection.dxf",
                           "/area_shapes.dxf", "/worked_example.dxf"})
    ExpectSameOnTwoThreads(name, ReadBytes(std::string(ORVELINE_TESTDATA) + name));
}

// The records of a table as bytes (fresh tables are zero-filled, so their
// padding compares too).
template <class T>
void AppendRecords(std::string& Out, const TTable<T>& Table, std::size_t Count) {
  for (std::size_t i = 0; i < Count; ++i) Out.append(reinterpret_cast<const char*>(&Table[i]), sizeof(T));
  Out += '|';
}

// Everything a reading leaves in a drawing that the lists are made of: every
// table's records, the texts of the pool in their numbers' order, the block
// definitions, references and attributes, the placed blocks and areas, and
// the tally.
std::string Tables(const TDrawing& D) {
  std::string out;
  AppendRecords(out, D.Lines, static_cast<std::size_t>(D.LineCount));
  AppendRecords(out, D.Arcs, static_cast<std::size_t>(D.ArcCount));
  AppendRecords(out, D.Circles, static_cast<std::size_t>(D.CircleCount));
  AppendRecords(out, D.Polys, static_cast<std::size_t>(D.PolyCount));
  AppendRecords(out, D.Texts, static_cast<std::size_t>(D.TextCount));
  AppendRecords(out, D.Styles, static_cast<std::size_t>(D.StyleCount));
  AppendRecords(out, D.PolyVertices, D.PolyVertices.Length());
  AppendRecords(out, D.PolyVertexFlagSlots, D.PolyVertexFlagSlots.Length());
  AppendRecords(out, D.Ellipses, static_cast<std::size_t>(D.EllipseCount));
  AppendRecords(out, D.Splines, static_cast<std::size_t>(D.SplineCount));
  AppendRecords(out, D.SplinePoints, D.SplinePoints.Length());
  AppendRecords(out, D.SplineKnots, D.SplineKnots.Length());
  AppendRecords(out, D.PolyBulges, D.PolyBulges.Length());
  for (std::size_t kind = 0; kind < kAreaKinds; ++kind)
    AppendRecords(out, D.AreaRecs[kind], static_cast<std::size_t>(D.AreaRecCounts[kind]));
  for (std::uint32_t id = 1; !D.Pool.View(id).empty(); ++id) out.append(D.Pool.View(id)).append(1, '\0');
  for (const TBlockDef& b : D.Blocks) out += b.Name + "," + b.TrueName + ";";
  for (const TInsertRef& r : D.Inserts)
    out += r.Block + "," + std::to_string(r.At.X) + "," + std::to_string(r.AttributeCount) + ";";
  for (const TAttribute& a : D.Attributes) out += a.Tag + "=" + a.Value + ";";
  out += std::to_string(D.PlacedBlocks.size()) + "," + std::to_string(D.AreaShapes.size()) + "|";
  for (const TEntityTally& t : D.Tally)
    out += t.Type + " " + std::to_string(t.Measured) + "/" + std::to_string(t.NotMeasured) + ";";
  out += std::to_string(D.Units) + (D.Complete ? " complete" : " cut");
  return out;
}

// Drawing read with chunks of Bytes.
TDrawing ReadInChunks(const std::string& Drawing, const TReadOptions& Options, std::size_t Bytes) {
  struct TChunkSize {
    std::size_t Kept = PairChunkBytes;
    ~TChunkSize() { PairChunkBytes = Kept; }
  } restore;
  PairChunkBytes = Bytes;
  TMemorySource source(Drawing, "in.dxf");
  TDrawing drawing;
  ReadDrawing(source, Options, drawing);
  return drawing;
}

constexpr std::size_t kOneChunk = std::size_t{1} << 26;
const std::size_t kSmallChunks[] = {61, 1000, 4099};

TEST(ChunkedReadingTest, ChunkEndsInsideEveryKindOfEntityReadAlike) {
  const std::string drawing = WholeDrawing();
  ASSERT_LT(drawing.size(), kOneChunk);
  const TReadOptions readings[] = {
      {false, true, false, false}, {true, true, false, false}, {false, true, true, true}, {true, true, true, true}};
  for (const TReadOptions& options : readings) {
    SCOPED_TRACE(std::string(options.Exact ? "exact" : "plain") + (options.Blocks ? ", blocks and areas" : ""));
    const TDrawing one = ReadInChunks(drawing, options, kOneChunk);
    // What the drawing holds is there: lines, texts, long polylines, the
    // unit; with block counts the definitions, references and attributes.
    EXPECT_GT(one.LineCount, 100);
    EXPECT_EQ(one.TextCount, options.Exact ? 0 : 200);
    EXPECT_GT(one.PolyVertices.Length(), 3000u);
    EXPECT_EQ(one.Units, 4);
    if (options.Blocks) {
      EXPECT_EQ(one.Blocks.size(), 3u);
      EXPECT_EQ(one.Attributes.size(), 200u);
      EXPECT_EQ(one.PlacedBlocks.size(), 200u + 67u);  // every reference, and SYM inside each NEST
    }
    const std::string expected = Tables(one);
    for (std::size_t bytes : kSmallChunks) {
      SCOPED_TRACE("chunks of " + std::to_string(bytes) + " bytes");
      EXPECT_EQ(Tables(ReadInChunks(drawing, options, bytes)), expected);
    }
  }
}

// Two values that do not convert (made so by text put in front of them), far
// apart: in chunks or not, the first in the file is the one reported, at its
// line.
TEST(ChunkedReadingTest, FirstBadNumberInFileOrderIsReported) {
  std::string drawing = WholeDrawing();
  const std::size_t entities = drawing.find("ENTITIES");
  const std::size_t first = drawing.find("\r\n10\r\n", entities + drawing.size() / 10) + 6;
  const std::size_t second = drawing.find("\r\n20\r\n", first + drawing.size() / 3) + 6;
  ASSERT_LT(second, drawing.size());
  drawing.insert(second, "4.5.6");
  drawing.insert(first, "1.2.3");
  const std::int64_t line = std::count(drawing.begin(), drawing.begin() + static_cast<std::ptrdiff_t>(first), '\n') + 1;
  for (std::size_t bytes : {kOneChunk, std::size_t{61}, std::size_t{4099}}) {
    SCOPED_TRACE("chunks of " + std::to_string(bytes) + " bytes");
    try {
      ReadInChunks(drawing, {}, bytes);
      ADD_FAILURE() << "no error";
    } catch (const TConvertError& e) {
      // The bad text is what was put in front of the value there.
      EXPECT_EQ(e.Reason().find("'1.2.3"), 0u) << e.Reason();
      EXPECT_EQ(e.Line(), line);
      EXPECT_EQ(e.Path(), "in.dxf");
    }
  }
}

}  // namespace
