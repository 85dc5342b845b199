/* svgpreview: rasterise SVGs through SDL2_image (nanosvg) into a PNG contact sheet.
 * usage: svgpreview OUT.png COLS CELL [-gray] [-dim] [-bg RRGGBB] [-under BASE.svg] FILES...
 *   CELL   cell size in px, N or WxH; each image is scaled to fit it (keeping aspect)
 *   -gray  convert the sheet to greyscale   -dim  draw images at 50% brightness
 * prints each file's size and the box of its pixels with alpha > 16.
 *   -under draw BASE.svg under every image (e.g. a tile skin under icons)
 * build: cc svgpreview.c $(pkg-config --cflags --libs sdl2 SDL2_image) -o svgpreview */
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void blit_fit(SDL_Surface *src, SDL_Surface *dst, int x, int y, int cw, int ch, int dim) {
    SDL_Surface *s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    int w = s->w, h = s->h;
    double k = (double)cw / w < (double)ch / h ? (double)cw / w : (double)ch / h;
    SDL_Rect r = { x + (cw - (int)(w * k)) / 2, y + (ch - (int)(h * k)) / 2, (int)(w * k), (int)(h * k) };
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    if (dim) SDL_SetSurfaceColorMod(s, 128, 128, 128);
    SDL_BlitScaled(s, NULL, dst, &r);
    SDL_FreeSurface(s);
}

int main(int argc, char **argv) {
    if (argc < 5) { fprintf(stderr, "usage: %s OUT.png COLS CELL [opts] FILES...\n", argv[0]); return 2; }
    const char *out = argv[1];
    int cols = atoi(argv[2]), cw = atoi(argv[3]), ch = strchr(argv[3], 'x') ? atoi(strchr(argv[3], 'x') + 1) : cw, gray = 0, dim = 0, i = 4;
    unsigned bg = 0xF4F1EA; const char *under = NULL;
    for (; i < argc && argv[i][0] == '-'; i++) {
        if (!strcmp(argv[i], "-gray")) gray = 1;
        else if (!strcmp(argv[i], "-dim")) dim = 1;
        else if (!strcmp(argv[i], "-bg") && i + 1 < argc) bg = (unsigned)strtoul(argv[++i], NULL, 16);
        else if (!strcmp(argv[i], "-under") && i + 1 < argc) under = argv[++i];
    }
    int n = argc - i, rows = (n + cols - 1) / cols, pad = 8, bad = 0;
    if (n <= 0) return 2;
    SDL_Init(0); IMG_Init(IMG_INIT_PNG);
    SDL_Surface *sheet = SDL_CreateRGBSurfaceWithFormat(0, cols * (cw + pad) + pad, rows * (ch + pad) + pad, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(sheet, NULL, SDL_MapRGBA(sheet->format, bg >> 16, (bg >> 8) & 255, bg & 255, 255));
    SDL_Surface *base = under ? IMG_Load(under) : NULL;
    for (int k = 0; k < n; k++) {
        int x = pad + (k % cols) * (cw + pad), y = pad + (k / cols) * (ch + pad);
        SDL_Surface *img = IMG_Load(argv[i + k]);
        if (!img) { fprintf(stderr, "FAIL %s: %s\n", argv[i + k], IMG_GetError()); bad++; continue; }
        SDL_Surface *c = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
        int x0 = c->w, y0 = c->h, x1 = -1, y1 = -1;
        for (int yy = 0; yy < c->h; yy++)
            for (int xx = 0; xx < c->w; xx++)
                if (((Uint8 *)c->pixels)[yy * c->pitch + xx * 4 + 3] > 16) {
                    x0 = xx < x0 ? xx : x0; x1 = xx > x1 ? xx : x1; y0 = yy < y0 ? yy : y0; y1 = yy > y1 ? yy : y1;
                }
        printf("%s %dx%d opaque box x %d..%d y %d..%d (%dx%d)\n", argv[i + k], img->w, img->h, x0, x1, y0, y1, x1 - x0 + 1, y1 - y0 + 1);
        SDL_FreeSurface(c);
        if (base) blit_fit(base, sheet, x, y, cw, ch, dim);
        blit_fit(img, sheet, x, y, cw, ch, dim);
        SDL_FreeSurface(img);
    }
    if (gray) {
        Uint8 *p = sheet->pixels;
        for (int y = 0; y < sheet->h; y++)
            for (int x = 0; x < sheet->w; x++) {
                Uint8 *q = p + y * sheet->pitch + x * 4;
                Uint8 l = (Uint8)((q[0] * 299 + q[1] * 587 + q[2] * 114) / 1000);
                q[0] = q[1] = q[2] = l;
            }
    }
    if (IMG_SavePNG(sheet, out)) { fprintf(stderr, "save failed: %s\n", IMG_GetError()); return 1; }
    return bad ? 1 : 0;
}
