/* The interface between Glimmerwork and its plug-ins: the exports a ".gwl" plug-in
 * library offers, the records it hands over and the table of host services the program
 * writes into it before each call. Plain C: a plug-in may be written in any language that
 * builds a shared library with C exports. See GwPlugin.md beside this header for the
 * rules (who owns what, calling order, failure values).
 *
 * Compiled as C11 or C++; nothing of C++ crosses the boundary. */
#ifndef GLIMMERWORK_GWPLUGIN_H
#define GLIMMERWORK_GWPLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define GW_STATIC_ASSERT(Cond, Msg) static_assert(Cond, Msg)
typedef char16_t GwChar;
#else
#include <uchar.h>
#define GW_STATIC_ASSERT(Cond, Msg) _Static_assert(Cond, Msg)
typedef char16_t GwChar;
#endif

/* Exports are plain C symbols with default visibility. */
#if defined(__GNUC__)
#define GW_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define GW_PLUGIN_EXPORT
#endif

/* -1 true, 0 false. */
typedef int32_t GwBool;
#define GW_TRUE (-1)
#define GW_FALSE 0

/* A colour 0x00BBGGRR; GW_COLOR_NONE stands for no colour. */
typedef uint32_t GwColor;
#define GW_COLOR_NONE 0x1FFFFFFFu

/* Right and Bottom are exclusive. */
typedef struct GwRect {
  int32_t Left, Top, Right, Bottom;
} GwRect;

typedef struct GwPoint {
  int32_t X, Y;
} GwPoint;

/* A bitmap as it crosses the boundary: 24 bits per pixel (BitsPerPixel must be 24),
 * rows top-down, Stride bytes from one row to the next (at least Width * 3), each pixel
 * blue, green, red. The side that made the record owns it and its pixels; the other side
 * only reads or writes the pixels during the call it was given them in. */
typedef struct GwBitmap {
  int32_t Width;
  int32_t Height;
  int32_t BitsPerPixel;
  int32_t Stride;
  uint8_t* Pixels;
} GwBitmap;

/* Plug-in kinds (GwPluginHeaderRecord.PluginType). */
enum {
  GW_PLUGIN_FILTER = 0,
  GW_PLUGIN_IMAGE = 1,
  GW_PLUGIN_IMPORT = 2,
  GW_PLUGIN_EXPORT_KIND = 3,
  GW_PLUGIN_TOOLS = 4
};

/* Enabling conditions (GwPluginHeaderRecord.Flags). */
enum {
  GW_FLAG_TRUE_COLOR = 0x1,
  GW_FLAG_PALETTED = 0x2,
  GW_FLAG_TRANSPARENT = 0x4,
  GW_FLAG_NOT_TRANSPARENT = 0x8,
  GW_FLAG_SELECTION = 0x10,
  GW_FLAG_NO_SELECTION = 0x20,
  GW_FLAG_NEEDS_IMAGE = 0x40,
  GW_FLAG_TWO_DOCUMENTS = 0x80,
  GW_FLAG_LAYERS = 0x100,
  GW_FLAG_ONE_LAYER = 0x200,
  GW_FLAG_ALPHA = 0x400,
  GW_FLAG_NO_ALPHA = 0x800,
  GW_FLAG_JPEG = 0x10000,
  GW_FLAG_GIF = 0x20000,
  GW_FLAG_PNG = 0x40000,
  GW_FLAG_BMP = 0x80000,
  GW_FLAG_TIFF = 0x100000,
  GW_FLAG_GWS = 0x200000,
  GW_FLAG_METADATA = 0x400000
};

/* Written by the host before it reads the header. */
typedef struct GwPluginLanguageRecord {
  GwChar LangCode[4];
  GwChar LangName[64];
} GwPluginLanguageRecord;

/* The plug-in's description. Texts are zero-terminated when shorter than their array.
 * Caption: "description|menu text". Reserved must begin with 0 or '7' (the interface
 * version this host speaks); any other value keeps the plug-in out. */
typedef struct GwPluginHeaderRecord {
  GwChar Caption[64];
  GwChar Version[64];
  int32_t PluginType;
  GwChar Author[64];
  GwChar Comment[256];
  GwChar Reserved[256];
  int32_t Flags;
} GwPluginHeaderRecord;

/* The level-2 bitmap record: the host makes a 24-bit bitmap of Width x Height and fills
 * the rest. Handle is the host's opaque handle of it; the pixels live until
 * FreeBitmapRecord. */
typedef struct GwBitmapRecord {
  int32_t Size;
  int32_t Width;
  int32_t Height;
  int32_t BytesPerLine;
  int32_t LineSize;
  int32_t BytesPerPixel;
  int32_t ImageSize;
  int32_t Reserved;
  uint8_t* ScanLine;
  void* Bitmap;
  void* Handle;
} GwBitmapRecord;

/* A window of the plug-in: its native window id (an X11 window on X, as
 * QWidget::winId gives it). */
typedef uint64_t GwWindow;

typedef GwBool (*GwEnumImagesCallback)(const GwChar* Name, int32_t Width, int32_t Height, int32_t ColorCount,
                                      GwColor TransparentColor);

/* Host services, by slot. Texts may be NULL where stated. */
typedef void (*GwBeginAction)(const GwChar* Text, int32_t Busy);
typedef void (*GwEndAction)(void);
typedef GwBool (*GwBitmapOut)(GwBitmap* Bitmap);
typedef GwBool (*GwBitmapIn)(const GwBitmap* Bitmap);
typedef GwBool (*GwSetSelBitmap)(const GwBitmap* Bitmap, int32_t Mode);
typedef GwColor (*GwGetTransparentColor)(void);
typedef GwBool (*GwSetTransparentColor)(GwColor Color);
typedef int32_t (*GwGetColorCount)(void);
typedef int32_t (*GwSetColorCount)(int32_t Count);
typedef GwBool (*GwNewImage)(const GwBitmap* Bitmap, const GwChar* Name, int32_t Kind, int32_t ColorCount,
                             GwColor TransparentColor);
typedef void (*GwShowPluginWindow)(GwWindow Window, int32_t Kind, GwBool Centre, GwBool Wait);
typedef GwBool (*GwFadeImage)(int32_t Percent);
typedef GwBool (*GwDrawOutline)(int32_t Width, GwColor Color, GwBool Antialias);
typedef void (*GwResetSaveMenu)(void);
typedef GwChar* (*GwGetText)(GwChar* Buffer, int32_t MaxLength);
typedef GwBool (*GwSetImgFileName)(const GwChar* Name);
typedef GwBool (*GwGetImageByName)(GwBitmap* Bitmap, const GwChar* Name);
typedef GwBool (*GwGetPreview)(GwBitmap* Bitmap, GwColor PanelColor, int32_t Margin, int32_t Shadow,
                               GwColor BackColor, GwRect* Out);
typedef GwBool (*GwGetPreviewByName)(GwBitmap* Bitmap, const GwChar* Name, GwColor PanelColor, int32_t Margin,
                                     int32_t Shadow, GwColor BackColor, GwRect* Out);
typedef GwBool (*GwEnumImages)(GwEnumImagesCallback Callback);
typedef int32_t (*GwBitmapRecordCall)(GwBitmapRecord* Record);
typedef void* (*GwReleaseBitmapHandle)(GwBitmapRecord* Record);
typedef uint8_t* (*GwGetBitmapScanLine)(GwBitmapRecord* Record, int32_t Row);
typedef int32_t (*GwGetImageDPI)(void);
typedef int32_t (*GwSetImageDPI)(int32_t Value);
typedef GwBool (*GwSetSelMask)(GwBitmap* Bitmap, int32_t LayerFlag);
typedef GwRect (*GwResetUndoArea)(GwRect Rect);
typedef int32_t (*GwSetApplicationState)(int32_t State);
typedef int32_t (*GwGetSelShape)(GwPoint* Points, int32_t Capacity);
typedef GwRect (*GwGetLayerRect)(void);
typedef void (*GwDisableLayersPainting)(GwBool Disable);
typedef int32_t (*GwGetImageType)(void);
typedef GwPoint (*GwGetLayerPos)(void);

/* The record the plug-in allocates and the host fills before Execute or AboutPlugin:
 * the state of the active document, then the services up to the plug-in's level (level
 * 1: through EnumImages, 2: through GetBitmapScanLine, 3: through GetSelShape, 4: all).
 * Slots above the plug-in's level are left as the plug-in holds them; Level4Reserved is
 * never written. A plug-in of level n needs a record of GW_HOST_RECORD_SIZE_LEVEL(n)
 * bytes at least. */
typedef struct GwPluginHostRecord {
  GwWindow MainHandle;
  int32_t ImageAvailable;
  int32_t SelVisible;
  GwRect SelRect;
  GwRect ImageRect;
  int32_t StyleEnabled;
  int32_t Alignment;
  /* Level 1 */
  GwBeginAction BeginAction;
  GwEndAction EndAction;
  GwBitmapOut GetImage;
  GwBitmapIn SetImage;
  GwBitmapOut GetSelBitmap;
  GwSetSelBitmap SetSelBitmap;
  GwGetTransparentColor GetTransparentColor;
  GwSetTransparentColor SetTransparentColor;
  GwGetColorCount GetColorCount;
  GwSetColorCount SetColorCount;
  GwNewImage NewImage;
  GwShowPluginWindow ShowPluginForm;
  GwFadeImage FadeImage;
  GwDrawOutline DrawOutline;
  GwBitmapOut GetMask;
  GwResetSaveMenu ResetSaveMenu;
  GwGetText GetImgFileName;
  GwGetText GetAppDir;
  GwGetText GetOpenDir;
  GwGetText GetSaveDir;
  GwGetText GetPluginDir;
  GwGetText GetDialogsIniFile;
  GwSetImgFileName SetImgFileName;
  GwGetImageByName GetImageByName;
  GwGetPreview GetPreview;
  GwGetPreviewByName GetPreviewByName;
  GwEnumImages EnumImages;
  /* Level 2 */
  GwShowPluginWindow ShowPluginWindow;
  GwBitmapRecordCall NewBitmapRecord;
  GwBitmapRecordCall FreeBitmapRecord;
  GwReleaseBitmapHandle ReleaseBitmapHandle;
  GwGetBitmapScanLine GetBitmapScanLine;
  /* Level 3 */
  GwBitmapOut GetSelMask;
  GwGetImageDPI GetImageDPI;
  GwSetImageDPI SetImageDPI;
  GwSetSelMask SetSelMask;
  GwResetUndoArea ResetUnodArea;
  GwSetApplicationState SetApplicationState;
  GwGetSelShape GetSelShape;
  /* Level 4 */
  void* Level4Reserved;
  GwGetLayerRect GetLayerRect;
  GwBitmapOut GetLayerBitmap;
  GwBitmapIn SetLayerBitmap;
  GwBitmapOut GetLayerMask;
  GwBitmapIn SetLayerMask;
  GwBitmapOut GetSelLayerMask;
  GwBitmapIn SetSelLayerMask;
  GwDisableLayersPainting DisableLayersPainting;
  GwGetImageType GetImageType;
  GwGetLayerPos GetLayerPos;
} GwPluginHostRecord;

#define GW_HOST_RECORD_SIZE_LEVEL(Level) \
  ((Level) <= 1 ? 272 : (Level) == 2 ? 312 : (Level) == 3 ? 368 : 456)

GW_STATIC_ASSERT(sizeof(GwPluginHeaderRecord) == 1416, "header record size");
GW_STATIC_ASSERT(offsetof(GwPluginHeaderRecord, PluginType) == 256, "PluginType offset");
GW_STATIC_ASSERT(offsetof(GwPluginHeaderRecord, Author) == 260, "Author offset");
GW_STATIC_ASSERT(offsetof(GwPluginHeaderRecord, Comment) == 388, "Comment offset");
GW_STATIC_ASSERT(offsetof(GwPluginHeaderRecord, Reserved) == 900, "Reserved offset");
GW_STATIC_ASSERT(offsetof(GwPluginHeaderRecord, Flags) == 1412, "Flags offset");
GW_STATIC_ASSERT(offsetof(GwPluginHostRecord, BeginAction) == 56, "first slot offset");
GW_STATIC_ASSERT(offsetof(GwPluginHostRecord, ShowPluginWindow) == 56 + 8 * 27, "level 2 offset");
GW_STATIC_ASSERT(offsetof(GwPluginHostRecord, GetSelMask) == 56 + 8 * 32, "level 3 offset");
GW_STATIC_ASSERT(offsetof(GwPluginHostRecord, Level4Reserved) == 56 + 8 * 39, "level 4 offset");
GW_STATIC_ASSERT(sizeof(GwPluginHostRecord) == 456, "host record size");
GW_STATIC_ASSERT(sizeof(GwBitmapRecord) == 56, "bitmap record size");

/* The exports, looked up by these names. Required: RegisterCompatibility,
 * RegisterPluginHeader, RegisterPluginStruct and Execute. */
typedef int32_t (*GwRegisterCompatibilityFn)(void);
typedef void* (*GwRegisterApplicationFn)(void);
typedef GwPluginLanguageRecord* (*GwRegisterPluginLanguageFn)(void);
typedef GwPluginHeaderRecord* (*GwRegisterPluginHeaderFn)(void);
typedef GwPluginHostRecord* (*GwRegisterPluginStructFn)(void);
/* A 19 x 19 picture for the menu and the toolbar, kept by the plug-in while loaded. */
typedef const GwBitmap* (*GwRegisterPluginGlyphFn)(void);
/* Non-zero: the image was changed and the change is kept. */
typedef int32_t (*GwExecuteFn)(void);
typedef void (*GwAboutPluginFn)(void);
typedef void (*GwSetColorPickerFn)(GwColor Color);
/* Button: 0 left, 1 right, 2 middle. */
typedef void (*GwSetPointClickFn)(GwPoint Point, int32_t Button);

#ifdef __cplusplus
}
#endif

#endif /* GLIMMERWORK_GWPLUGIN_H */
