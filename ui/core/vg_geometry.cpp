/*
 * Implements the notifying geometry values. Each setter stores only a changed value and then fires
 * the owner's event, Assign copies between objects of the same class, and DefineProperties streams
 * each object as one text property. TvgTransform owns four TvgPosition objects whose OnChange all
 * rebuild its matrix, so changing any of them, or the angle, yields a fresh FMatrix and one
 * OnChanged.
 */
#include "ui/core/vg_geometry.h"

#include "platform/rtl/Filer.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_textforms.h"

RTL_DEFINE_CLASS(vg::TvgBounds)
RTL_DEFINE_CLASS(vg::TvgPosition)
RTL_DEFINE_CLASS(vg::TvgTransform)

namespace vg {

// The default both initialises the four values and, kept in FDefaultValue, later decides whether
// "Rect" is written.
TvgBounds::TvgBounds(const TvgRect& defaultValue) : FDefaultValue(defaultValue) {
  FLeft = defaultValue.Left;
  FTop = defaultValue.Top;
  FRight = defaultValue.Right;
  FBottom = defaultValue.Bottom;
}

namespace {

// Shared by the single-value setters: storing an equal float fires nothing. A NaN never equals
// itself, so storing NaN fires every time.
template <class Notify>
void SetIfDifferent(float& field, float value, Notify changed) {
  if (field == value) return;
  field = value;
  changed();
}

}  // namespace

void TvgBounds::SetLeft(float value) { SetIfDifferent(FLeft, value, [this] { Changed(); }); }
void TvgBounds::SetTop(float value) { SetIfDifferent(FTop, value, [this] { Changed(); }); }
void TvgBounds::SetRight(float value) { SetIfDifferent(FRight, value, [this] { Changed(); }); }
void TvgBounds::SetBottom(float value) { SetIfDifferent(FBottom, value, [this] { Changed(); }); }

// The whole rectangle is compared, so changing all four values gives one notification rather than
// four.
void TvgBounds::SetRect(const TvgRect& r) {
  if (r == GetRect()) return;
  FLeft = r.Left;
  FTop = r.Top;
  FRight = r.Right;
  FBottom = r.Bottom;
  Changed();
}

// Example: r = (0,0,100,50) with all four values 5 gives (5,5,95,45).
TvgRect TvgBounds::MarginRect(const TvgRect& r) const {
  return {r.Left + FLeft, r.Top + FTop, r.Right - FRight, r.Bottom - FBottom};
}

// The inverse of MarginRect: the same values turn (0,0,100,50) into (-5,-5,105,55).
TvgRect TvgBounds::PaddinRect(const TvgRect& r) const {
  return {r.Left - FLeft, r.Top - FTop, r.Right + FRight, r.Bottom + FBottom};
}

bool TvgBounds::MarginEmpty() const {
  return FLeft == 0 && FTop == 0 && FRight == 0 && FBottom == 0;
}

// This goes through SetRect, so the copy fires OnChange only when the rectangle differs.
void TvgBounds::Assign(const rtl::TPersistent* source) {
  if (const auto* other = dynamic_cast<const TvgBounds*>(source))
    SetRect(other->GetRect());
  else
    inherited::Assign(source);
}

// Stored(false) keeps the four values from being written singly; DefineProperties writes them
// together.
void TvgBounds::Publish(rtl::TPublisher<TvgBounds>& p) {
  p.Property("Left", &TvgBounds::Left, &TvgBounds::SetLeft).Stored(false);
  p.Property("Top", &TvgBounds::Top, &TvgBounds::SetTop).Stored(false);
  p.Property("Right", &TvgBounds::Right, &TvgBounds::SetRight).Stored(false);
  p.Property("Bottom", &TvgBounds::Bottom, &TvgBounds::SetBottom).Stored(false);
}

std::string TvgBounds::RectText() const { return vgRectToString(GetRect()); }
void TvgBounds::SetRectText(const std::string& text) { SetRect(vgStringToRect(text)); }

// The reader lambda parses the text and the writer formats it; the last argument writes "Rect"
// only when it differs from the default.
void TvgBounds::DefineProperties(rtl::TFiler& filer) {
  inherited::DefineProperties(filer);
  filer.DefineProperty(
      "Rect", [this](rtl::TReader& reader) { SetRectText(reader.ReadString()); },
      [this](rtl::TWriter& writer) { writer.WriteString(RectText()); }, RectStored());
}

TvgPosition::TvgPosition(TvgPoint defaultValue)
    : FY(defaultValue.Y), FX(defaultValue.X), FDefaultValue(defaultValue) {}

void TvgPosition::SetX(float value) { SetIfDifferent(FX, value, [this] { Fire(OnChange, this); }); }
void TvgPosition::SetY(float value) { SetIfDifferent(FY, value, [this] { Fire(OnChange, this); }); }

// Unlike SetX and SetY there is no equality check, so every call fires OnChange.
void TvgPosition::SetPoint(TvgPoint p) {
  FX = p.X;
  FY = p.Y;
  Fire(OnChange, this);
}

// Reflects the (X, Y, 1) vector about the normal; SetVector goes through SetPoint, so this always
// fires.
void TvgPosition::Reflect(const TvgVector& normal) {
  SetVector(vgVectorReflect(GetVector(), normal));
}

void TvgPosition::Assign(const rtl::TPersistent* source) {
  if (const auto* other = dynamic_cast<const TvgPosition*>(source))
    SetPoint(other->GetPoint());
  else
    inherited::Assign(source);
}

void TvgPosition::Publish(rtl::TPublisher<TvgPosition>& p) {
  p.Property("X", &TvgPosition::X, &TvgPosition::SetX).Stored(false);
  p.Property("Y", &TvgPosition::Y, &TvgPosition::SetY).Stored(false);
}

std::string TvgPosition::PointText() const { return vgPointToString(GetPoint()); }
void TvgPosition::SetPointText(const std::string& text) { SetPoint(vgStringToPoint(text)); }

void TvgPosition::DefineProperties(rtl::TFiler& filer) {
  inherited::DefineProperties(filer);
  filer.DefineProperty(
      "Point", [this](rtl::TReader& reader) { SetPointText(reader.ReadString()); },
      [this](rtl::TWriter& writer) { writer.WriteString(PointText()); }, PointStored());
}

// The defaults are position (0,0), scale (1,1), skew (0,0) and rotate centre (0.5,0.5).
// MatrixChanged does not read the rotate centre, so a change there rebuilds the same matrix but
// still fires OnChanged.
TvgTransform::TvgTransform()
    : FPosition(new TvgPosition({0, 0})),
      FScale(new TvgPosition({1, 1})),
      FSkew(new TvgPosition({0, 0})),
      FRotateCenter(new TvgPosition({0.5f, 0.5f})) {
  for (TvgPosition* p : {FPosition.get(), FScale.get(), FSkew.get(), FRotateCenter.get()})
    p->OnChange = [this](rtl::TObject*) { MatrixChanged(); };
}

void TvgTransform::Publish(rtl::TPublisher<TvgTransform>& p) {
  p.Property("Position", &TvgTransform::Position, &TvgTransform::SetPosition);
  p.Property("Scale", &TvgTransform::Scale, &TvgTransform::SetScale);
  p.Property("RotateAngle", &TvgTransform::RotateAngle, &TvgTransform::SetRotateAngle);
  p.Property("RotateCenter", &TvgTransform::RotateCenter, &TvgTransform::SetRotateCenter);
}

void TvgTransform::SetRotateAngle(float degrees) {
  if (degrees == FRotateAngle) return;
  FRotateAngle = degrees;
  MatrixChanged();
}

// Rebuilt from identity each time, so nothing accumulates. Example: position (10,20), scale (2,3),
// skew 0 and angle 0 give m11=2, m22=3, m31=10, m32=20, and every other entry is from the
// identity.
void TvgTransform::MatrixChanged() {
  FMatrix = IdentityMatrix;
  FMatrix.m31 = FPosition->X();
  FMatrix.m32 = FPosition->Y();
  FMatrix.m13 = FSkew->X();
  FMatrix.m23 = FSkew->Y();
  FMatrix.m11 = FScale->X();
  FMatrix.m22 = FScale->Y();
  // The rotation is multiplied in on the left, and it is skipped entirely for a zero angle.
  if (FRotateAngle != 0)
    FMatrix = vgMatrixMultiply(vgCreateRotationMatrix(vgDegToRad(FRotateAngle)), FMatrix);
  Fire(OnChanged, this);
}

// Friendship lets the fields be written directly without the setters, so the four children fire no
// OnChange. The single MatrixChanged at the end rebuilds the matrix and fires once.
void TvgTransform::Assign(const rtl::TPersistent* source) {
  const auto* other = dynamic_cast<const TvgTransform*>(source);
  if (!other) return inherited::Assign(source);
  auto copy = [](TvgPosition& to, const TvgPosition& from) {
    to.FX = from.FX;
    to.FY = from.FY;
  };
  copy(*FPosition, *other->FPosition);
  copy(*FScale, *other->FScale);
  copy(*FSkew, *other->FSkew);
  copy(*FRotateCenter, *other->FRotateCenter);
  FRotateAngle = other->FRotateAngle;
  MatrixChanged();
}

}  // namespace vg
