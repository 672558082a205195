/* Times one libvips operation on a picture already in memory, for bench/compare.sh (which
 * builds it; nothing else does). The input is read once and copied into memory; each run
 * builds the operation on it and evaluates it on libvips' own threads into one output
 * buffer that is reused from run to run (touched before the first run), as our benchmarks
 * write into a destination made before their timing. Codecs read from and write to memory
 * buffers. Prints the best wall time and the best process CPU time of RUNS runs, in seconds.
 *
 *   vips_inmemory RUNS INPUT blur SIGMA
 *   vips_inmemory RUNS INPUT box RADIUS                         (convsep of 2 RADIUS + 1 ones, integer)
 *   vips_inmemory RUNS INPUT rotate ANGLE bilinear|bicubic      (white background)
 *   vips_inmemory RUNS INPUT rank WIDTH HEIGHT INDEX
 *   vips_inmemory RUNS INPUT resize SCALE                       (Lanczos3, no box shrink first)
 *   vips_inmemory RUNS INPUT jpegload|pngload                   (INPUT: the encoded file)
 *   vips_inmemory RUNS INPUT jpegsave QUALITY                   (4:2:0 chroma subsampling)
 *   vips_inmemory RUNS INPUT pngsave LEVEL                      (the Sub filter on every row)
 *
 * The number of threads is libvips' own (VIPS_CONCURRENCY). With FRESH_OUTPUT=1 in the
 * environment each run writes into a newly allocated output buffer instead, allocated within
 * the time and freed outside it (a first call into a fresh image: its pages are faulted in
 * and cleared by the system as the strips land). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <vips/vips.h>

static double Now(clockid_t Clock) {
  struct timespec T;
  clock_gettime(Clock, &T);
  return (double)T.tv_sec + (double)T.tv_nsec * 1e-9;
}

/* The reused output: the rows of every evaluated strip are copied into it. */
typedef struct {
  unsigned char* Data;
  size_t RowBytes;
} TOutput;

static int WriteStrip(VipsRegion* Region, VipsRect* Area, void* A) {
  TOutput* Out = (TOutput*)A;
  const size_t Bytes = (size_t)VIPS_REGION_SIZEOF_LINE(Region);
  for (int y = 0; y < Area->height; ++y)
    memcpy(Out->Data + (size_t)(Area->top + y) * Out->RowBytes + (size_t)Area->left * VIPS_IMAGE_SIZEOF_PEL(Region->im),
           VIPS_REGION_ADDR(Region, Area->left, Area->top + y), Bytes);
  return 0;
}

static void Fail(const char* What) {
  fprintf(stderr, "vips_inmemory: %s: %s\n", What, vips_error_buffer());
  exit(1);
}

int main(int Argc, char** Argv) {
  if (VIPS_INIT(Argv[0])) Fail("init");
  if (Argc < 4) {
    fprintf(stderr, "usage: vips_inmemory RUNS INPUT OPERATION [ARGUMENTS]\n");
    return 2;
  }
  vips_cache_set_max(0); /* every run computes its operation again */
  const int Runs = atoi(Argv[1]);
  const char* Input = Argv[2];
  const char* Op = Argv[3];
  const int Codec = strstr(Op, "load") != NULL;

  VipsImage* In = NULL;
  void* Encoded = NULL;
  size_t EncodedSize = 0;
  if (Codec) {
    gsize Size;
    gchar* Bytes;
    if (!g_file_get_contents(Input, &Bytes, &Size, NULL)) Fail("read");
    Encoded = Bytes;
    EncodedSize = Size;
  } else {
    VipsImage* File = vips_image_new_from_file(Input, "access", VIPS_ACCESS_SEQUENTIAL, NULL);
    if (!File || !(In = vips_image_copy_memory(File))) Fail("load");
    g_object_unref(File);
  }

  TOutput Out = {NULL, 0};
  const char* FreshEnv = getenv("FRESH_OUTPUT");
  const int Fresh = FreshEnv && !strcmp(FreshEnv, "1");
  double BestWall = 1e30, BestCpu = 1e30;
  for (int r = 0; r < Runs; ++r) {
    const double Wall0 = Now(CLOCK_MONOTONIC), Cpu0 = Now(CLOCK_PROCESS_CPUTIME_ID);
    VipsImage* Result = NULL;
    int Failed = 0;
    if (!strcmp(Op, "blur")) {
      Failed = vips_gaussblur(In, &Result, atof(Argv[4]), NULL);
    } else if (!strcmp(Op, "box")) {
      const int Side = 2 * atoi(Argv[4]) + 1;
      VipsImage* Mask = vips_image_new_matrix(Side, 1);
      for (int i = 0; i < Side; ++i) *VIPS_MATRIX(Mask, i, 0) = 1.0;
      vips_image_set_double(Mask, "scale", Side);
      vips_image_set_double(Mask, "offset", 0.0);
      Failed = vips_convsep(In, &Result, Mask, "precision", VIPS_PRECISION_INTEGER, NULL);
      g_object_unref(Mask);
    } else if (!strcmp(Op, "rotate")) {
      VipsInterpolate* Interp = vips_interpolate_new(Argv[5]);
      VipsArrayDouble* White = vips_array_double_newv(3, 255.0, 255.0, 255.0);
      Failed = !Interp || vips_rotate(In, &Result, atof(Argv[4]), "interpolate", Interp, "background", White, NULL);
      vips_area_unref(VIPS_AREA(White));
      if (Interp) g_object_unref(Interp);
    } else if (!strcmp(Op, "rank")) {
      Failed = vips_rank(In, &Result, atoi(Argv[4]), atoi(Argv[5]), atoi(Argv[6]), NULL);
    } else if (!strcmp(Op, "resize")) {
      Failed = vips_resize(In, &Result, atof(Argv[4]), "kernel", VIPS_KERNEL_LANCZOS3, "gap", 0.0, NULL);
    } else if (!strcmp(Op, "jpegload")) {
      Failed = vips_jpegload_buffer(Encoded, EncodedSize, &Result, NULL);
    } else if (!strcmp(Op, "pngload")) {
      Failed = vips_pngload_buffer(Encoded, EncodedSize, &Result, NULL);
    } else if (!strcmp(Op, "jpegsave") || !strcmp(Op, "pngsave")) {
      void* Buf = NULL;
      size_t Len = 0;
      if (!strcmp(Op, "jpegsave"))
        Failed = vips_jpegsave_buffer(In, &Buf, &Len, "Q", atoi(Argv[4]), "subsample_mode", VIPS_FOREIGN_SUBSAMPLE_ON,
                                      NULL);
      else
        Failed = vips_pngsave_buffer(In, &Buf, &Len, "compression", atoi(Argv[4]), "filter",
                                     VIPS_FOREIGN_PNG_FILTER_SUB, NULL);
      g_free(Buf);
    } else {
      fprintf(stderr, "vips_inmemory: unknown operation %s\n", Op);
      return 2;
    }
    if (Failed) Fail(Op);
    double Wall = Now(CLOCK_MONOTONIC) - Wall0, Cpu = Now(CLOCK_PROCESS_CPUTIME_ID) - Cpu0;
    if (Result) {
      if (!Out.Data && !Fresh) { /* made and touched once, outside the time */
        Out.RowBytes = (size_t)VIPS_IMAGE_SIZEOF_LINE(Result);
        const size_t Size = Out.RowBytes * (size_t)Result->Ysize;
        if (!(Out.Data = malloc(Size))) Fail("output");
        memset(Out.Data, 0, Size);
      }
      const double Wall1 = Now(CLOCK_MONOTONIC), Cpu1 = Now(CLOCK_PROCESS_CPUTIME_ID);
      if (Fresh) { /* made within the time, never touched before the strips land */
        Out.RowBytes = (size_t)VIPS_IMAGE_SIZEOF_LINE(Result);
        if (!(Out.Data = malloc(Out.RowBytes * (size_t)Result->Ysize))) Fail("output");
      }
      if (vips_sink_disc(Result, WriteStrip, &Out)) Fail("evaluate");
      g_object_unref(Result);
      Wall += Now(CLOCK_MONOTONIC) - Wall1;
      Cpu += Now(CLOCK_PROCESS_CPUTIME_ID) - Cpu1;
      if (Fresh) {
        free(Out.Data);
        Out.Data = NULL;
      }
    }
    if (Wall < BestWall) BestWall = Wall;
    if (Cpu < BestCpu) BestCpu = Cpu;
  }
  printf("%.4f %.4f\n", BestWall, BestCpu);
  free(Out.Data);
  if (In) g_object_unref(In);
  g_free(Encoded);
  vips_shutdown();
  return 0;
}
