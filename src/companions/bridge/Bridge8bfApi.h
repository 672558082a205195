/* The calls of the bridge's 8bf host library "8bf.gwl" (Bridge8bf.md tells the rules):
 * the image record, the callbacks the bridge gives and the two exports, bound by these
 * names. Plain C, so that a host library can be written against it. */
#ifndef GLIMMERWORK_BRIDGE8BFAPI_H
#define GLIMMERWORK_BRIDGE8BFAPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Width x Height pixels, rows top-down without padding, each pixel B, G, R, A;
 * RowPixels = Width. */
typedef struct Filter8bfImage {
  int32_t Width;
  int32_t Height;
  uint8_t* Data;
  int32_t RowPixels;
} Filter8bfImage;

typedef int32_t (*Filter8bfEnumerateCallback)(const char* path, const char* category, const char* name);
typedef int32_t (*Filter8bfAbortCallback)(void);
typedef void (*Filter8bfProgressCallback)(int32_t done, int32_t total);
typedef uint32_t (*Filter8bfColorPickerCallback)(uint32_t colour);

typedef int32_t (*Filter8bfEnumerateFn)(const char* file, Filter8bfEnumerateCallback callback);
typedef int32_t (*Filter8bfExecuteFn)(const Filter8bfImage* input, Filter8bfImage* output, const char* filter,
                                      Filter8bfAbortCallback abort_callback,
                                      Filter8bfProgressCallback progress_callback, uintptr_t window,
                                      uint32_t colour1, uint32_t colour2,
                                      Filter8bfColorPickerCallback picker_callback, int32_t zero1, int32_t rgba,
                                      int32_t zero2, int32_t zero3, int32_t zero4, int32_t zero5, int32_t zero6);

#ifdef __cplusplus
}
#endif

#endif /* GLIMMERWORK_BRIDGE8BFAPI_H */
