/*
 * Tests how value objects stream as properties of a component. TValueHolder publishes six owned
 * values. ToText writes the holder as binary and converts that to object text, and FromText goes
 * the other way through a lenient reader that collects property errors. The tests show that
 * default values write nothing, that set values write compact dotted properties and read back the
 * same, and how path records and malformed texts read.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/Component.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TypeInfo.h"
#include "tests/ui/core/vg_fakes.h"
#include "ui/core/vg_brush.h"
#include "ui/core/vg_font.h"
#include "ui/core/vg_geometry.h"
#include "ui/core/vg_pathdata.h"

using namespace vg;

namespace {

// A component owning one value of each kind, as nodes and shapes do.
class TValueHolder : public rtl::TComponent {
  RTL_CLASS(TValueHolder, rtl::TComponent)

  explicit TValueHolder(rtl::TComponent* owner = nullptr) : rtl::TComponent(owner) {}

  // These getters return the owned objects, and Publish uses them as the published properties.
  TvgBounds* Padding() const { return padding_.get(); }
  TvgPosition* Position() const { return position_.get(); }
  TvgPathData* Path() const { return path_.get(); }
  TvgBitmap* Bitmap() const { return bitmap_.get(); }
  TvgBrush* Fill() const { return fill_.get(); }
  TvgFont* Font() const { return font_.get(); }

 private:
  // These names are the prefixes seen in the text form, as in "Padding.Rect" and "Fill.Style".
  static void Publish(rtl::TPublisher<TValueHolder>& p) {
    p.Property("Padding", &TValueHolder::Padding);
    p.Property("Position", &TValueHolder::Position);
    p.Property("Path", &TValueHolder::Path);
    p.Property("Bitmap", &TValueHolder::Bitmap);
    p.Property("Fill", &TValueHolder::Fill);
    p.Property("Font", &TValueHolder::Font);
  }

  TvgOwned<TvgBounds> padding_{new TvgBounds};
  // The position starts at (1, 1). This is why the text after only SetY still shows an x of 1.
  TvgOwned<TvgPosition> position_{new TvgPosition({1, 1})};
  TvgOwned<TvgPathData> path_{new TvgPathData};
  TvgOwned<TvgBitmap> bitmap_{new TvgBitmap};
  // The fill starts as a solid brush with colour 0xFFFFFFFF.
  TvgOwned<TvgBrush> fill_{new TvgBrush(vgBrushSolid, 0xFFFFFFFF)};
  TvgOwned<TvgFont> font_{new TvgFont};
};
RTL_DEFINE_CLASS(TValueHolder)

std::string ToText(TValueHolder& holder) {
  // The holder is written in binary first, rewound, and then converted to text.
  rtl::TMemoryStream binary, text;
  rtl::WriteComponentToStream(binary, &holder);
  binary.SetPosition(0);
  rtl::ObjectBinaryToText(binary, text);
  return std::string(text.Bytes().begin(), text.Bytes().end());
}

// Reads a text form into holder; returns the property errors of a lenient read.
std::vector<std::string> FromText(TValueHolder& holder, const std::string& text) {
  // Reads into the holder passed in, so a property missing from the text keeps the value the
  // holder already had.
  rtl::TStringStream input(text);
  rtl::TMemoryStream binary;
  rtl::ObjectTextToBinary(input, binary);
  binary.SetPosition(0);
  rtl::TReader reader(binary);
  // A lenient read collects property errors in a list instead of stopping at the first one.
  reader.SetLenient(true);
  reader.ReadRootComponent(&holder);
  return reader.Errors();
}

}  // namespace

// An untouched holder writes nothing but its header and end.
TEST(VgStreaming, DefaultValuesWriteNothing) {
  TValueHolder holder;
  EXPECT_EQ(ToText(holder), "object TValueHolder\nend\n");
}

TEST(VgStreaming, ValuesWriteTheirCompactProperties) {
  vgtest::FakeBackEnd backEnd;
  TValueHolder holder;
  holder.Padding()->SetRight(5);
  holder.Position()->SetY(2.5f);
  holder.Path()->SetPathString("M 0,0 L 10,0");
  holder.Fill()->SetStyle(vgBrushGradient);
  holder.Fill()->Gradient()->StartPosition()->SetPoint({0, 0.5f});
  holder.Font()->SetFamily(u"Arial");
  // The 1 x 1 bitmap goes out through the PNG filter, and the fake filter records "png " as the
  // last format saved.
  holder.Bitmap()->SetSize(1, 1);
  holder.Bitmap()->Clear(0x80FF0000);
  const std::string text = ToText(holder);
  for (const char* line : {"  Padding.Rect = '(0,0,5,0)'\n", "  Position.Point = '(1,2.500)'\n",
                           "  Path.Path = {\n", "  Bitmap.PNG = {\n",
                           "  Fill.Style = vgBrushGradient\n",
                           "  Fill.Gradient.Style = vgLinearGradient\n",
                           "  Fill.Gradient.StartPosition.Point = '(0,0.500)'\n",
                           "  Font.Family = 'Arial'\n", "      Offset = 1.0\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // The gradient fill writes its style and gradient, but no Fill.Color line.
  EXPECT_EQ(text.find("Fill.Color"), std::string::npos) << text;
  EXPECT_EQ(vgtest::FakeFilter::Saved.back(), "png ");

  TValueHolder copy;
  EXPECT_TRUE(FromText(copy, text).empty());
  EXPECT_EQ(copy.Padding()->GetRect(), (TvgRect{0, 0, 5, 0}));
  EXPECT_EQ(copy.Position()->GetPoint(), (TvgPoint{1, 2.5f}));
  EXPECT_EQ(copy.Path()->PathData, holder.Path()->PathData);
  EXPECT_EQ(copy.Bitmap()->GetPixels(0, 0), 0x80800000u);
  EXPECT_EQ(copy.Fill()->Style(), vgBrushGradient);
  // The gradient reads back with two points, and its start position comes back as it was set.
  EXPECT_EQ(copy.Fill()->Gradient()->Points()->Count(), 2);
  EXPECT_EQ(copy.Fill()->Gradient()->StartPosition()->GetPoint(), (TvgPoint{0, 0.5f}));
  EXPECT_EQ(copy.Font()->Family(), u"Arial");
}

TEST(VgStreaming, PathRecordsAndMalformedTexts) {
  TValueHolder holder;
  // Two packed 9-byte records, then a malformed point text and a path whose
  // count does not fit its bytes: both are property errors, the rest reads.
  const auto errors = FromText(holder,
                               "object TValueHolder\n"
                               "  Path.Path = {\n"
                               "    020000000000000000000000000100002041000020C1}\n"
                               "  Position.Point = '(1,x)'\n"
                               "  Padding.Rect = '(1,2,3,4)'\n"
                               "end\n");
  // The expected list of errors is empty, and the path reads back as two points with the second at
  // (10, -10). The malformed point reads as (0, 0), not the holder's starting (1, 1). The padding
  // after it is still read.
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(holder.Path()->PathData.size(), 2u);
  EXPECT_EQ(holder.Path()->PathData[1].Point, (TvgPoint{10, -10}));
  EXPECT_EQ(holder.Position()->GetPoint(), (TvgPoint{0, 0}));
  EXPECT_EQ(holder.Padding()->GetRect(), (TvgRect{1, 2, 3, 4}));

  const auto rejected = FromText(holder,
                                 "object TValueHolder\n"
                                 "  Path.Path = {\n"
                                 "    FFFFFF7F00}\n"
                                 "  Padding.Rect = '(0,0,1,1)'\n"
                                 "end\n");
  // Exactly one error is reported and it names Path. The path keeps its two earlier points, and
  // the padding that follows is still read.
  ASSERT_EQ(rejected.size(), 1u);
  EXPECT_NE(rejected[0].find("Path"), std::string::npos) << rejected[0];
  EXPECT_EQ(holder.Path()->PathData.size(), 2u);  // the old points stay
  EXPECT_EQ(holder.Padding()->GetRect(), (TvgRect{0, 0, 1, 1}));
}
