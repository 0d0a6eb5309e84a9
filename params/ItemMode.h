#pragma once
// What kind of parameter a description's item is: which controls show it
// and how its value is kept.
//
// A description stores the mode as a number. A number not named here is
// kept as it stands and shown as an option list. Two numbers each stand for
// the option list and for the track bar: descriptions use both.

namespace params {

enum class ItemMode : int {
  OptionList = 0,
  CustomInteger = 1,    // option list whose last option is a whole number entered in a spin box
  CustomTenths = 2,     // as CustomInteger, the number in tenths
  RpmTable = 3,         // 64 rpm values (16-bit), edited in the table editor
  ByteTable = 4,        // 256 bytes, edited in the table editor
  TrackBar = 5,         // a number on a track bar
  TrackBarAlt = 6,      // the same as TrackBar
  Hidden = 7,           // no controls, no row
  ByteCurve = 8,        // 256-point curve
  RpmCurve = 9,         // 64-point rpm curve
  Readout = 10,         // read-only readout of a device measurement
  OptionListAlt = 11,   // the same as OptionList
  FrequencyCurve = 12,  // 64-point frequency curve
  PercentList = 13,     // option list whose device value is the percent its entry names
};

// Groups of modes. A table mode's value is a table, kept in a hidden text
// box and edited in the table editor or, for the curve modes, the curve
// editors.
constexpr bool IsCurveMode(ItemMode mode) {
  return mode == ItemMode::ByteCurve || mode == ItemMode::RpmCurve || mode == ItemMode::FrequencyCurve;
}
constexpr bool IsTableMode(ItemMode mode) {
  return mode == ItemMode::RpmTable || mode == ItemMode::ByteTable || IsCurveMode(mode);
}
constexpr bool IsCustomValueMode(ItemMode mode) {
  return mode == ItemMode::CustomInteger || mode == ItemMode::CustomTenths;
}
constexpr bool IsTrackMode(ItemMode mode) { return mode == ItemMode::TrackBar || mode == ItemMode::TrackBarAlt; }
constexpr bool IsRowlessOrReadout(ItemMode mode) { return mode == ItemMode::Hidden || mode == ItemMode::Readout; }

// Bytes of the table a mode keeps (TableHexText length / 2); 0 for other modes.
constexpr int TableBytes(ItemMode mode) {
  switch (mode) {
    case ItemMode::RpmTable: case ItemMode::RpmCurve: return 128;
    case ItemMode::ByteTable: case ItemMode::ByteCurve: return 256;
    case ItemMode::FrequencyCurve: return 64;
    default: return 0;
  }
}

}  // namespace params
