/* Calls into every library once; run under node it also proves they start. */
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <png.h>
#include <stdio.h>
#include <zip.h>
#include <zlib.h>

int main(void) {
    /* The timer subsystem needs no display or sound device, so this start also works under node. */
    if (SDL_Init(SDL_INIT_TIMER) != 0) {
        printf("SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    if (TTF_Init() != 0) {
        printf("TTF_Init: %s\n", TTF_GetError());
        return 1;
    }
    /* Mix_Init reports the decoders it has: OGG must be one of them. */
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        printf("Mix_Init: %s\n", Mix_GetError());
        return 1;
    }
    /* libpng returns NULL here if the header's version string does not suit the linked library. */
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    if (png == NULL) {
        printf("png_create_read_struct failed\n");
        return 1;
    }
    png_destroy_read_struct(&png, NULL, NULL);
    zip_error_t error;
    zip_error_init(&error);
    /* Zero bytes open as a new archive only because of ZIP_CREATE; the source then belongs to the
       archive, so zip_discard frees both. */
    zip_source_t* source = zip_source_buffer_create(NULL, 0, 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_CREATE, &error);
    if (archive == NULL) {
        printf("zip_open_from_source: %s\n", zip_error_strerror(&error));
        return 1;
    }
    zip_discard(archive);
    /* SDL's numbers below are the header's at compile time; the other three are asked of the
       linked libraries. */
    const SDL_version* ttf = TTF_Linked_Version();
    printf("web libraries ok: SDL %d.%d.%d, SDL_ttf %d.%d.%d, zlib %s, libpng %s\n", SDL_MAJOR_VERSION,
           SDL_MINOR_VERSION, SDL_PATCHLEVEL, ttf->major, ttf->minor, ttf->patch, zlibVersion(),
           png_get_libpng_ver(NULL));
    Mix_Quit();
    TTF_Quit();
    SDL_Quit();
    return 0;
}
