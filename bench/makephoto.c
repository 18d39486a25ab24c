/* Writes a deterministic photo-like picture as binary PPM to standard output:
 * smooth light falling over the frame, a textured ground, a few soft-edged shapes and fine grain.
 * Usage: makephoto WIDTH HEIGHT > photo.ppm
 * Ours, so that the side-by-side benchmarks never depend on a peer to make their input. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

static unsigned int state = 12345u;
static int grain(void)
{
    state = state * 1103515245u + 12345u;
    return (int)((state >> 16) % 13u) - 6;
}

static unsigned char clamp(double v)
{
    return v < 0 ? 0 : v > 255 ? 255 : (unsigned char)v;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: makephoto WIDTH HEIGHT > photo.ppm\n");
        return 2;
    }
    const int w = atoi(argv[1]), h = atoi(argv[2]);
    if (w <= 0 || h <= 0 || w > 20000 || h > 20000) {
        fprintf(stderr, "makephoto: size out of range\n");
        return 2;
    }
    unsigned char* row = malloc((size_t)w * 3);
    if (!row)
        return 1;
    printf("P6\n%d %d\n255\n", w, h);
    for (int y = 0; y < h; ++y) {
        const double fy = (double)y / h;
        for (int x = 0; x < w; ++x) {
            const double fx = (double)x / w;
            double r, g, b;
            if (fy < 0.55) { /* sky: a gradient with soft clouds */
                const double cloud = 0.5 + 0.5 * sin(fx * 9.0 + sin(fy * 13.0) * 2.0) * cos(fy * 11.0 - fx * 3.0);
                r = 90 + 100 * fy + 60 * cloud;
                g = 140 + 70 * fy + 55 * cloud;
                b = 220 - 30 * fy + 30 * cloud;
            } else { /* ground: textured, darker towards the bottom */
                const double tex = sin(x * 0.11) * sin(y * 0.07) + 0.5 * sin((x + y) * 0.031);
                r = 110 - 60 * (fy - 0.55) + 25 * tex;
                g = 130 - 40 * (fy - 0.55) + 30 * tex;
                b = 60 + 20 * tex;
            }
            /* three soft discs: a sun and two bushes */
            const double cx[3] = {0.78, 0.25, 0.55}, cy[3] = {0.18, 0.62, 0.70}, rad[3] = {0.07, 0.12, 0.09};
            for (int k = 0; k < 3; ++k) {
                const double dx = fx - cx[k], dy = (fy - cy[k]) * h / w;
                const double d = sqrt(dx * dx + dy * dy) / rad[k];
                if (d < 1.0) {
                    const double a = d < 0.8 ? 1.0 : (1.0 - d) / 0.2;
                    const double tr = k == 0 ? 255 : 40, tg = k == 0 ? 230 : 100 + 40 * sin(x * 0.2), tb = k == 0 ? 150 : 30;
                    r = r * (1 - a) + tr * a;
                    g = g * (1 - a) + tg * a;
                    b = b * (1 - a) + tb * a;
                }
            }
            const int n = grain();
            row[3 * x] = clamp(r + n);
            row[3 * x + 1] = clamp(g + n);
            row[3 * x + 2] = clamp(b + n);
        }
        fwrite(row, 3, (size_t)w, stdout);
    }
    free(row);
    return 0;
}
