// Copies a row with each kind of vector that the header offers to this compiler.
#include <stdio.h>
#include <string.h>
#include <tritexel/tritexel.h>

#ifdef __AVX__
#define TABLE __FunctionTableTransposed_AVX10
#else
#define TABLE __FunctionTableTransposed_SSE3
#endif
// Table entries share one generic function type, so the cast must name the exact signature of the
// slot; a wrong one would misplace the arguments.
#define ROUTINE(signature, slot) ((signature*)TABLE[TRITEXEL_TRANSPOSED_##slot])

static float texels[2][8][3];

// Clears the second row after comparing, so the next copy cannot pass on what this one left there.
static int row_was_copied(const char* how) {
  const int copied = memcmp(texels[0], texels[1], sizeof texels[0]) == 0;
  printf("%s: %s\n", how, copied ? "right" : "WRONG");
  memset(texels[1], 0, sizeof texels[1]);
  return copied;
}

int main(void) {
  // Channel c of texel x becomes 3x + c + 1, so the row holds 1 to 24. None is zero, so a float
  // that was not copied differs from the cleared row.
  for (int i = 0; i < 24; ++i) texels[0][i / 3][i % 3] = (float)(i + 1);
  tritexel_float4 pool[TRITEXEL_CONSTANTS_BYTES / 16] = {{0}};
  pool[TRITEXEL_CONSTANTS_ONE / 16] = (tritexel_float4){1, 1, 1, 1};
  const image_record image = {{7, 1}, {8, 2}, sizeof texels[0], 0, texels, pool, NULL};

  for (int x = 0; x < 8; ++x) {
    const tritexel_float4 at = {(float)x, 0};
    const tritexel_float4 pixel = ROUTINE(tritexel_read_ff, READ_2D_FF)(&image, at);
    ROUTINE(tritexel_write_2d_fi, WRITE_2D_FI)(&image, pixel, (tritexel_int2){x, 1});
  }
  if (!row_was_copied("one lane")) return 1;

  const tritexel_float8 x = {0, 1, 2, 3, 4, 5, 6, 7}, y = {0};
  const tritexel_eight_pixels eight = ROUTINE(TRITEXEL_WIDE(read8_2d), READ8_2D)(&image, x, y);
  // Viewed as eight-float vectors, the result is one vector for each channel, as the transposed
  // writer takes them.
  tritexel_float8 c[4];
  memcpy(c, &eight, sizeof c);
  ROUTINE(TRITEXEL_WIDE(write8_2d), WRITE8_2D)
  (c[0], c[1], c[2], c[3], &image, (tritexel_int2){0, 1});
  return row_was_copied("eight lanes") ? 0 : 1;
}
