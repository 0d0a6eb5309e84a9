// Style books, the built-in style book and the named resource nodes.
#include <filesystem>
#include <system_error>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_control.h"
#include "ui/core/vg_programfolder.h"

RTL_DEFINE_CLASS(vg::TvgResources)
RTL_DEFINE_CLASS(vg::TvgResourceObject)
RTL_DEFINE_CLASS(vg::TvgBrushObject)
RTL_DEFINE_CLASS(vg::TvgPathObject)
RTL_DEFINE_CLASS(vg::TvgBitmapObject)

namespace vg {

namespace {

// The built-in style book, kept once per process: `loaded` turns true only after a read that gave
// a root, and `reading` is true only while the stream is being read.
struct BuiltInBook {
  bool loaded = false;
  bool reading = false;
  TvgObject* root = nullptr;
};

// A function-local static, so the book exists from the first lookup and needs no start-up order.
BuiltInBook& BuiltIn() {
  static BuiltInBook book;
  return book;
}

// Only a visual root gets UpdateDesignHide(false); a null or non-visual root is left as it is.
void ClearDesignHide(TvgObject* root) {
  if (root && root->IsVisual()) root->Visual()->UpdateDesignHide(false);
}

}  // namespace

TvgObject* DefaultStyles() {
  BuiltInBook& book = BuiltIn();
  // A failed read (a class of the book not registered yet) leaves the book
  // unloaded, so a later lookup reads it again.
  if (!book.loaded && !book.reading && rtl::FindResource("defaultvgstyle")) {
    // Marks the read under way, so a DefaultStyles call made while the stream is read returns the
    // still-null root instead of starting a second read.
    book.reading = true;
    rtl::TResourceStream stream("defaultvgstyle");
    book.root = CreateObjectFromBinStream(nullptr, stream);
    book.reading = false;
    book.loaded = book.root != nullptr;
  }
  // nullptr when the program has no "defaultvgstyle" resource or the read gave no object.
  return book.root;
}

bool DefaultStylesLoaded() { return BuiltIn().loaded; }

// Frees the tree and resets every field, so a later DefaultStyles call reads the resource again.
void FreeDefaultStyles() {
  BuiltInBook& book = BuiltIn();
  if (book.root) book.root->Free();
  book = {};
}

// ----- TvgResources

TvgResources::TvgResources(rtl::TComponent* owner) : rtl::TComponent(owner), FResource(new rtl::TStringList) {
  // Every change of the string list rebuilds the node tree through DoResourceChanged, unless
  // FillStrings is writing the list.
  FResource->OnChange = [this](rtl::TObject* sender) { DoResourceChanged(sender); };
}

TvgResources::~TvgResources() {
  // Detached first, so no change of the list made while the object is destroyed reaches
  // DoResourceChanged.
  FResource->OnChange = nullptr;
  if (FRoot) FRoot->Free();
}

void TvgResources::Publish(rtl::TPublisher<TvgResources>& p) {
  using T = TvgResources;
  p.Property("Resource", &T::Resource, &T::SetResource);
  p.Property("FileName", &T::FileName, &T::SetFileName);
}

void TvgResources::DefineProperties(rtl::TFiler& filer) {
  inherited::DefineProperties(filer);
  // The tree is streamed in its binary form, and is written only while a root exists.
  filer.DefineBinaryProperty(
      "ResourcesBin", [this](rtl::TStream& stream) { ReadResources(stream); },
      [this](rtl::TStream& stream) { WriteResources(stream); }, FRoot != nullptr);
}

void TvgResources::SetResource(const rtl::TStrings* value) { FResource->Assign(value); }

// Creates an empty TvgBackground root on first need; later calls return the same root.
TvgObject* TvgResources::EnsureRoot() {
  if (!FRoot) SetRoot(new TvgBackground(nullptr));
  return FRoot;
}

// The resources own the root: the old one is freed before the new one is stored, and a null root
// is allowed.
void TvgResources::SetRoot(TvgObject* root) {
  if (FRoot) FRoot->Free();
  FRoot = root;
  ClearDesignHide(FRoot);
}

// Turns the text of the list back into a tree: an empty list gives a null root. Every registered
// scene then refreshes its resources.
void TvgResources::DoResourceChanged(rtl::TObject*) {
  // FillStrings has just written this text from FRoot, so parsing it again would replace the tree
  // with a copy of itself.
  if (FFilling) return;
  rtl::TMemoryStream stream;
  FResource->SaveToStream(stream);
  TvgObject* root = nullptr;
  if (stream.Size() > 0) {
    stream.SetPosition(0);
    root = CreateObjectFromStream(nullptr, stream);
  }
  SetRoot(root);
  UpdateScenes();
}

void TvgResources::ReadResources(rtl::TStream& stream) {
  SetRoot(CreateObjectFromBinStream(nullptr, stream));
  // Scenes are refreshed only when the stream gave a root.
  if (FRoot) UpdateScenes();
}

void TvgResources::WriteResources(rtl::TStream& stream) {
  if (FRoot) FRoot->SaveToBinStream(stream);
}

// Writes the text form of the current tree into the list; with no root the list is left as it is.
void TvgResources::FillStrings() {
  if (!FRoot) return;
  rtl::TMemoryStream stream;
  FRoot->SaveToStream(stream);
  stream.SetPosition(0);
  FFilling = true;
  FResource->LoadFromStream(stream);
  FFilling = false;
}

void TvgResources::SetFileName(const std::string& value) {
  if (value == FFileName) return;
  FFileName = value;
  // While the component is loading, the file is read once by Loaded, after all properties have
  // been streamed in.
  if (!ComponentState().Contains(rtl::csLoading)) LoadFile();
}

void TvgResources::Loaded() {
  inherited::Loaded();
  if (!FFileName.empty()) LoadFile();
}

// Looks beside the executable first, then at the name as given; when neither exists nothing
// changes. The error code keeps a failing check from throwing, and a failing check counts as not
// found.
void TvgResources::LoadFile() {
  std::error_code error;
  const std::filesystem::path beside = ProgramFolder() / FFileName;
  if (std::filesystem::exists(beside, error))
    FResource->LoadFromFile(beside.string());
  else if (std::filesystem::exists(FFileName, error))
    FResource->LoadFromFile(FFileName);
}

void TvgResources::AddSceneUpdater(IvgScene* scene) {
  // Duplicates are ignored, so each scene is updated once per change.
  if (std::find(FSceneList.begin(), FSceneList.end(), scene) == FSceneList.end()) FSceneList.push_back(scene);
}

void TvgResources::RemoveSceneUpdater(IvgScene* scene) { std::erase(FSceneList, scene); }

void TvgResources::UpdateScenes() {
  // Walks a copy, so a scene that registers or unregisters during UpdateResource can't break the
  // loop.
  for (IvgScene* scene : std::vector<IvgScene*>(FSceneList)) scene->UpdateResource();
}

// ----- resource nodes

void TvgResourceObject::SetName(const std::string& newName) {
  inherited::SetName(newName);
  // The resource name follows the component name only while it is empty, so a later rename keeps
  // the first resource name.
  if (ResourceName().empty()) SetResourceName(newName);
}

TvgBrushObject::TvgBrushObject(rtl::TComponent* owner)
    : TvgResourceObject(owner), FBrush(new TvgBrush(vgBrushSolid, 0xFFFFFFFF)) {}
TvgBrushObject::~TvgBrushObject() { TearDown(); }
void TvgBrushObject::Publish(rtl::TPublisher<TvgBrushObject>& p) {
  p.Property("Brush", &TvgBrushObject::Brush, &TvgBrushObject::SetBrush);
}

TvgPathObject::TvgPathObject(rtl::TComponent* owner) : TvgResourceObject(owner), FPath(new TvgPathData) {}
TvgPathObject::~TvgPathObject() { TearDown(); }
void TvgPathObject::Publish(rtl::TPublisher<TvgPathObject>& p) {
  p.Property("Path", &TvgPathObject::Path, &TvgPathObject::SetPath);
}

TvgBitmapObject::TvgBitmapObject(rtl::TComponent* owner) : TvgResourceObject(owner), FBitmap(new TvgBitmap(1, 1)) {}
TvgBitmapObject::~TvgBitmapObject() { TearDown(); }
void TvgBitmapObject::Publish(rtl::TPublisher<TvgBitmapObject>& p) {
  p.Property("Bitmap", &TvgBitmapObject::Bitmap, &TvgBitmapObject::SetBitmap);
}

}  // namespace vg
