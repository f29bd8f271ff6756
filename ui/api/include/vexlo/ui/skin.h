#ifndef VEXLO_UI_SKIN_H
#define VEXLO_UI_SKIN_H
/* Loading a skin package: a ZIP archive holding config.xml (UTF-16 with its byte-order
 * mark), the pictures and fonts it names, and optionally a script. One skin can show any
 * number of its windows at once (window.h). */
#include <stddef.h>

#include "vexlo/ui/base.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The largest package the library reads, in bytes (64 MiB): a bigger file or buffer is
 * refused with VEXLO_UI_ERROR_UNREADABLE before anything is read. */
#define VEXLO_UI_MAX_SKIN_BYTES ((size_t)64 << 20)

/* Loads the package at `path` (UTF-8 file name). On success *out holds a new skin the
 * caller owns and releases with vexlo_ui_skin_release; on failure *out is null.
 * Errors: VEXLO_UI_ERROR_ARGUMENT (null path or out), VEXLO_UI_ERROR_UNREADABLE (missing,
 * unreadable or over VEXLO_UI_MAX_SKIN_BYTES), VEXLO_UI_ERROR_BAD_SKIN (not a ZIP, no
 * config.xml, or a description without its theme), NOT_STARTED, WRONG_THREAD. */
VEXLO_UI_API int vexlo_ui_skin_load_file(const char* path, vexlo_ui_skin** out);

/* The same for a package already in memory. The bytes are copied: the caller may free
 * them as soon as the call returns. */
VEXLO_UI_API int vexlo_ui_skin_load_memory(const void* bytes, size_t length, vexlo_ui_skin** out);

/* Gives up the caller's hold on the skin. Windows opened from it keep it alive until they
 * are closed, so releasing a skin right after opening its windows is fine. Null is
 * ignored. UI thread only (from another thread the skin is kept, not freed). */
VEXLO_UI_API void vexlo_ui_skin_release(vexlo_ui_skin* skin);

#ifdef __cplusplus
}
#endif

#endif
