// A large drawing is listed on two threads: the lines on one, the other
// kinds on the other, their rows handed on after the lines' rows. The list
// must be the same, byte for byte, as when one thread lists every kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/dxf_reader.h"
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
  Pair(text, 0, "SECTION");
  Pair(text, 2, "ENTITIES");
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
  const std::string drawing = MixedDrawing(20000);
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

}  // namespace
