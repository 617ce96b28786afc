/*
 * Drives libpng and libjpeg over an s3eFile and delivers pixels in kgfx memory blocks. Init picks
 * a decoder by the name's ending, reads the header and checks the size. Load then allocates a
 * block and has the decoder fill it, with currentPass and rowsRead (PNG) or the decoder's own
 * output_scanline (JPEG) marking the position. The free functions make the decoder calls that can
 * jump, and turn a jump into false for the methods. The methods own the decoders, the file and the
 * untaken block, which dropDecoder and Deinit release.
 */
#include "Kiln/KilnImageLoader.h"

#include "IwDebug.h"
#include "s3eFile.h"

#include "kgfx/kgfx.h"

// clang-format off
#include <csetjmp>
#include <cstdio>
#include <png.h>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <cstdlib>
#include <cstring>
#include <vector>

// Both decoders report errors by jumping back to a recovery point. Every setjmp below sits in
// a small function whose locals are all trivial, and the code between it and the decoder's
// jump (the decoders and our plain-C-style callbacks) has no objects with destructors, so a
// jump never skips one. Containers are made by the callers of those functions.

namespace Kiln {

namespace {

void traceDecoderMessage(const char* decoder, const char* text)
{
    S3E_TRACE("IMAGE", "ImageLoader: %s: %s", decoder, text ? text : "");
}

// ---- PNG ----

void pngError(png_structp png, png_const_charp message)
{
    // libpng requires that this handler not return. The jump lands in the setjmp armed last, so
    // each function below that reads through libpng arms its own: a target set by a function that
    // has already returned would be a dead stack frame.
    traceDecoderMessage("libpng error", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp message)
{
    traceDecoderMessage("libpng warning", message);
}

void pngRead(png_structp png, png_bytep data, size_t length)
{
    s3eFile* file = static_cast<s3eFile*>(png_get_io_ptr(png));
    // The platform call takes a 32-bit count, so a longer request is refused rather than cut
    // short. A short read is an error as well, and png_error does not return, so libpng never goes
    // on with a partly filled buffer.
    if (length > UINT32_MAX || s3eFileRead(data, 1, uint32_t(length), file) != length)
        png_error(png, "Read Error");
}

// Width and height are as in the file. Colour type, bit depth and row bytes are read after the
// transformations, so they describe the rows delivered, not those stored.
struct PngHeader {
    uint32_t width;
    uint32_t height;
    int colourType;
    int bitDepth;
    int passes;
    size_t rowBytes;
    int pixelScale;
};

bool pngReadHeader(png_structp png, png_infop info, s3eFile* file, PngHeader* out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, file, pngRead);
    // PNGInit has already consumed the 8 signature bytes from the file. Without this call libpng
    // would look for them at the current position and reject the file.
    png_set_sig_bytes(png, 8);
#ifdef PNG_IGNORE_ADLER32
    // The image data's chunks are checked by their CRCs, which cover every compressed byte;
    // the stream's own checksum over the inflated bytes was an eighth of a start-up's work.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    out->pixelScale = 1;
    png_textp texts = nullptr;
    int textCount = 0;
    png_get_text(png, info, &texts, &textCount);
    // Only texts ahead of the image data are seen, since png_read_info stops there. The value must
    // be a single digit: "2" gives 2, while "12", "0" and "5" are ignored. If several match, the
    // last one wins.
    for (int i = 0; i < textCount; ++i)
        if (std::strcmp(texts[i].key, "Scale") == 0 && texts[i].text && texts[i].text[0] >= '1' &&
            texts[i].text[0] <= '4' && texts[i].text[1] == 0)
            out->pixelScale = texts[i].text[0] - '0';
    out->width = png_get_image_width(png, info);
    out->height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);

    // Together these steps bring the file's layout to the two that PNGInit accepts. A 16-bit grey
    // image with alpha, for example, is stripped to 8 bits and then spread to RGBA, 4 bytes a
    // pixel. The conditions use the type and depth read from the file, before any step has changed
    // them.
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    // Scales the value to the full range instead of just padding it: a 2-bit grey of 2 becomes
    // 170, and 3 becomes 255.
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    // Transparency given as a separate chunk becomes a real alpha channel, so such an image
    // arrives as RGBA rather than RGB.
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Before the update, so that the decoder's row set-up knows about it.
    out->passes = png_set_interlace_handling(png);

    // Applies the transformations requested above to the info structure. The getters below depend
    // on it: called earlier, they would give the stored row size, and blocks would be sized
    // wrongly.
    png_read_update_info(png, info);
    out->colourType = png_get_color_type(png, info);
    out->bitDepth = png_get_bit_depth(png, info);
    out->rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool pngReadRows(png_structp png, uint8_t* rows, uint32_t count, uint32_t rowBytes)
{
    // Replaces the jump target left by the header read, whose function has returned.
    if (setjmp(png_jmpbuf(png)))
        return false;
    for (uint32_t i = 0; i < count; ++i)
        png_read_row(png, rows + size_t(i) * rowBytes, nullptr);
    return true;
}

bool pngReadImage(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    return true;
}

bool pngReadEnd(png_structp png, png_infop endInfo)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_end(png, endInfo);
    return true;
}

// ---- JPEG ----

struct JpegSource {
    // Must stay the first member: libjpeg holds a pointer to this part, and jpegFillInput casts it
    // back to the whole JpegSource.
    jpeg_source_mgr pub;
    s3eFile* file;
    JOCTET buffer[4096];
};

// Nothing to prepare: jpegStart leaves the buffer marked empty, so the decoder's first need for
// data calls jpegFillInput.
void jpegInitSource(j_decompress_ptr) {}

// The end of the file inside the image is an error: a cut-off file is not an image.
boolean jpegFillInput(j_decompress_ptr cinfo)
{
    JpegSource* src = reinterpret_cast<JpegSource*>(cinfo->src);
    // A read shorter than the buffer is fine here, and only zero bytes counts as the end. ERREXIT
    // leaves through the error handler's jump, so the lines after it run only with data in hand.
    const uint32_t n = s3eFileRead(src->buffer, 1, sizeof src->buffer, src->file);
    if (n == 0)
        ERREXIT(cinfo, JERR_INPUT_EOF);
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    return TRUE;
}

void jpegSkipInput(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* src = cinfo->src;
    // A skip may run past several buffers. With 100 bytes left and 5000 to skip, 4900 remain after
    // the first round, 804 after a full buffer of 4096, and the last 804 are taken from the next
    // one. A skip beyond the end of the file ends in jpegFillInput's error, so the loop cannot run
    // forever.
    while (size_t(count) > src->bytes_in_buffer) {
        count -= long(src->bytes_in_buffer);
        jpegFillInput(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= size_t(count);
}

// The file is not closed here, as the loader owns it and closes it in Deinit.
void jpegTermSource(j_decompress_ptr) {}

void jpegOutputMessage(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    traceDecoderMessage("libjpeg", text);
}

}  // namespace

struct ImageLoader::JpegError {
    jpeg_error_mgr pub;  // first: the decoder sees only this part
    std::jmp_buf jump;

    // Replaces libjpeg's standard handler, which would end the process. It must not return, so the
    // jump buffer has to be armed before any decoder call that can fail.
    static void exit(j_common_ptr cinfo)
    {
        (*cinfo->err->output_message)(cinfo);
        std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
    }
};

namespace {

struct JpegStart {
    uint32_t width;
    uint32_t height;
    int fileComponents;
    uint32_t rowLength;
    uint8_t** rowBuffer;
};

bool jpegStart(jpeg_decompress_struct* jpeg, std::jmp_buf& jump, s3eFile* file, bool expand, JpegStart* out)
{
    // Armed before the decoder is created, because creation itself can already report an error.
    if (setjmp(jump))
        return false;
    jpeg_create_decompress(jpeg);
    // Taken from the decoder's permanent pool, so jpeg_destroy_decompress frees it and JPEGDeinit
    // needs no separate step for it.
    JpegSource* src = static_cast<JpegSource*>(
        (*jpeg->mem->alloc_small)(reinterpret_cast<j_common_ptr>(jpeg), JPOOL_PERMANENT, sizeof(JpegSource)));
    src->pub.init_source = jpegInitSource;
    src->pub.fill_input_buffer = jpegFillInput;
    src->pub.skip_input_data = jpegSkipInput;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = jpegTermSource;
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    src->file = file;
    jpeg->src = &src->pub;

    if (jpeg_read_header(jpeg, TRUE) != JPEG_HEADER_OK)
        return false;
    // Widening to RGBA knows colour and grey rows; four-channel files are not images here.
    if (expand && jpeg->out_color_space != JCS_RGB && jpeg->out_color_space != JCS_GRAYSCALE) {
        traceDecoderMessage("libjpeg", "colour space cannot be shown as RGBA");
        return false;
    }
    out->width = jpeg->image_width;
    out->height = jpeg->image_height;
    out->fileComponents = jpeg->num_components;
#ifdef JCS_EXTENSIONS
    // The decoder writes RGBA itself (alpha 255), straight into the rows the texture takes.
    if (expand)
        jpeg->out_color_space = JCS_EXT_RGBA;
#endif

    // Fixes the output size and component count. The output colour space must therefore be chosen
    // before this call, and the row length taken after it.
    jpeg_start_decompress(jpeg);
    out->rowLength = jpeg->output_width * uint32_t(jpeg->output_components);
    // One spare line for rows that still need widening. It belongs to the decoder's image pool and
    // is never freed by hand.
    out->rowBuffer = (*jpeg->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(jpeg), JPOOL_IMAGE, out->rowLength, 1);
    return true;
}

// Reads `count` scan lines into `dest`, rows `stride` apart: widened to RGBA with alpha 255
// when `rgba` is set, as decoded otherwise. Rows the decoder gives in the wanted layout go
// straight to `dest`. A warning (corrupt scan data) fails the read as an error does: the
// rows would show garbage.
bool jpegReadRows(jpeg_decompress_struct* jpeg, std::jmp_buf& jump, uint8_t** line, uint8_t* dest, uint32_t count,
                  uint32_t stride, bool rgba)
{
    if (setjmp(jump))
        return false;
    // Clears warnings left from reading the header, so that only those raised while reading these
    // rows decide the result.
    jpeg->err->num_warnings = 0;
    const uint32_t w = jpeg->output_width;
    const bool grey = jpeg->output_components == 1;
    // Four components with rgba set means the decoder writes RGBA itself. Otherwise each row goes
    // through the spare line and is widened below.
    const bool direct = !rgba || jpeg->output_components == 4;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* out = dest + size_t(i) * stride;
        if (direct) {
            JSAMPROW row = out;
            if (jpeg_read_scanlines(jpeg, &row, 1) != 1)
                return false;
            continue;
        }
        if (jpeg_read_scanlines(jpeg, line, 1) != 1)
            return false;
        const uint8_t* in = line[0];
        // Source pixel x starts at byte x * 3 for colour and at x for grey, while the output moves
        // 4 bytes each time. A grey value of 90 becomes 90, 90, 90, 255.
        for (uint32_t x = 0; x < w; ++x, out += 4) {
            if (grey) {
                out[0] = out[1] = out[2] = in[x];
            } else {
                out[0] = in[x * 3];
                out[1] = in[x * 3 + 1];
                out[2] = in[x * 3 + 2];
            }
            out[3] = 255;
        }
    }
    return jpeg->err->num_warnings == 0;
}

bool jpegFinish(jpeg_decompress_struct* jpeg, std::jmp_buf& jump)
{
    if (setjmp(jump))
        return false;
    jpeg_finish_decompress(jpeg);
    return true;
}

bool hasSuffix(const char* name, size_t length, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    // The length test comes first, so a name shorter than the suffix never makes the pointer start
    // before the name. No dot is needed: the bare name "png" matches too.
    return length >= n && std::memcmp(name + length - n, suffix, n) == 0;
}

}  // namespace

ImageLoader::ImageLoader()
{
    // Widening stays on until the first Deinit, and no other method turns it on again.
    expandJpegToRgba = true;
}

ImageLoader::~ImageLoader()
{
    Deinit();
}

bool ImageLoader::fail(const char* text)
{
    // Keeps the pointer, not a copy, so the text must outlive the loader; the callers pass
    // literals. The false result lets a caller report and return in one statement.
    errorText = text;
    return false;
}

void ImageLoader::releaseMemory()
{
    kgfx::release(memory);
    memory = nullptr;
}

const kgfx::Memory* ImageLoader::TakeMemory()
{
    const kgfx::Memory* m = memory;
    // Forgetting the block is what hands it over: the next allocRows or Deinit would otherwise
    // release it under the new owner. A second call without a Load between gives null.
    memory = nullptr;
    return m;
}

bool ImageLoader::allocRows(uint32_t rows, uint32_t bytesPerRow)
{
    releaseMemory();
    // Multiplied in 64 bits so that the limit test sees the true size: 70000 rows of 70000 bytes
    // are 4900000000, which would wrap in 32 bits. A size of zero allocates nothing and fails too.
    const uint64_t size = uint64_t(rows) * bytesPerRow;
    if (size > 0 && size <= UINT32_MAX)
        memory = kgfx::alloc(uint32_t(size));
    if (memory)
        return true;
    fail(size > UINT32_MAX ? "image too large" : "out of memory");
    S3E_TRACE("IMAGE", "ImageLoader: %s", errorText);
    return false;
}

bool ImageLoader::fitsTexture() const
{
    // The limit itself is allowed: 4096 x 4096 RGBA is exactly 67108864 bytes and passes, and one
    // more row of that width fails.
    return width <= kMaxSide && height <= kMaxSide && uint64_t(rowBytes) * uint64_t(height) <= kMaxDecodedBytes;
}

// After a decoding error the decoder's state is lost: it goes, and Load answers false from
// now on. The file stays open until Deinit, as after a failed Init.
void ImageLoader::dropDecoder(const char* text)
{
    // The block may be only partly filled, so it goes at once and TakeMemory gives null after the
    // failure.
    releaseMemory();
    errorText = text;
    S3E_TRACE("IMAGE", "ImageLoader: %s", text);
    if (kind == KIND_PNG)
        PNGDeinit();
    else if (kind == KIND_JPEG)
        JPEGDeinit();
    kind = KIND_NONE;
}

bool ImageLoader::Init(const char* fileName, int32_t rows, bool loadPalette)
{
    // The file is open whenever a decoder exists, so testing it alone covers both. The reset must
    // come before rowsPerLoad is stored, since Deinit clears that field.
    if (file)
        Deinit();
    rowsPerLoad = rows;
    kind = KIND_NONE;

    const char* name = fileName ? fileName : "";
    const size_t length = std::strlen(name);
    int32_t found;
    if (hasSuffix(name, length, "png"))
        found = KIND_PNG;
    else if (hasSuffix(name, length, "jpg") || hasSuffix(name, length, "jpeg"))
        found = KIND_JPEG;
    else
        return true;

    file = s3eFileOpen(name, "rb");
    if (!file) {
        fail("Could not load file.");
        S3E_TRACE("IMAGE", "ImageLoader: %s: %s", name, errorText);
        return false;
    }
    // Set only once the file is open, so after a failed open Load finds kind none and answers
    // false.
    kind = found;
    bool ok;
    if (kind == KIND_PNG) {
        ok = PNGInit();
        if (ok && loadPalette)
            PNGGetPalette();
    } else {
        ok = JPEGInit();
    }
    if (ok && !fitsTexture()) {
        ok = fail("image too large");
        // The decoder goes with it, so that no Load allocates the rows after all.
        if (kind == KIND_PNG)
            PNGDeinit();
        else
            JPEGDeinit();
        kind = KIND_NONE;
    }
    if (!ok)
        S3E_TRACE("IMAGE", "ImageLoader: %s: %s", name, errorText);
    return ok;
}

bool ImageLoader::Load()
{
    if (kind == KIND_PNG)
        return PNGLoad();
    if (kind == KIND_JPEG)
        return JPEGLoad();
    return false;
}

void ImageLoader::Deinit()
{
    // The decoders go before the file, because both hold a pointer to it. Each step copes with a
    // part that was never created, so a partly failed Init is cleaned up here as well.
    JPEGDeinit();
    PNGDeinit();
    if (file)
        s3eFileClose(file);
    releaseMemory();

    kind = KIND_NONE;
    file = nullptr;
    jpegRowLength = 0;
    jpegRowBuffer = nullptr;
    std::memset(signature, 0, sizeof signature);
    passes = currentPass = rowsRead = 0;
    pixelScale = 1;
    errorText = nullptr;
    width = height = rowBytes = 0;
    std::memset(palette, 0, sizeof palette);
    colourType = bitDepth = 0;
    rowsPerLoad = 0;
    expandJpegToRgba = false;
}

// ---- PNG ----

bool ImageLoader::PNGInit()
{
    if (s3eFileRead(signature, 1, sizeof signature, file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0)
        return fail("file is not PNG");
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png)
        return fail("png_create_read_struct failed");
    // On a failure from here on, what was already created stays in the fields for PNGDeinit to
    // release.
    pngInfo = png_create_info_struct(png);
    if (!pngInfo)
        return fail("png_create_info_struct info failed");
    pngEndInfo = png_create_info_struct(png);
    if (!pngEndInfo)
        return fail("png_create_info_struct end failed");

    PngHeader header{};
    if (!pngReadHeader(png, pngInfo, file, &header))
        return fail("error during init_io");
    width = int32_t(header.width);
    height = int32_t(header.height);
    colourType = uint8_t(header.colourType);
    bitDepth = uint8_t(header.bitDepth);
    if (header.bitDepth != 8 ||
        (header.colourType != PNG_COLOR_TYPE_RGB && header.colourType != PNG_COLOR_TYPE_RGB_ALPHA))
        return fail("Invalid format");
    // The decoder allows sizes whose rows would not fit the fields.
    if (header.width > INT32_MAX || header.height > INT32_MAX || header.rowBytes > INT32_MAX)
        return fail("Invalid format");
    // Set only after the checks above. While passes is still 0, PNGLoad answers false at once, so
    // a PNG whose Init failed is never read from.
    passes = header.passes;
    pixelScale = header.pixelScale;
    rowBytes = int32_t(header.rowBytes);
    return true;
}

void ImageLoader::PNGGetPalette()
{
    if (png_get_color_type(png, pngInfo) != PNG_COLOR_TYPE_PALETTE)
        return;
    png_colorp entries = nullptr;
    int count = 0;
    if (!png_get_PLTE(png, pngInfo, &entries, &count))
        return;
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_color_16p transparent = nullptr;
    if (!png_get_tRNS(png, pngInfo, &alpha, &alphaCount, &transparent))
        alpha = nullptr;
    for (int j = 0; j < count && j < 256; ++j) {
        palette[j][0] = (alpha && j < alphaCount) ? alpha[j] : 255;
        palette[j][1] = entries[j].blue;
        palette[j][2] = entries[j].green;
        palette[j][3] = entries[j].red;
    }
}

bool ImageLoader::PNGLoad()
{
    if (currentPass >= passes)
        return false;  // finished already
    // One pass is complete, so the next starts again at row 0. An interlaced image 100 rows high,
    // loaded 40 rows at a time, gives strips of 40, 40 and 20 in each of its 7 passes, 21 in all.
    if (rowsRead >= height) {
        ++currentPass;
        rowsRead = 0;
        if (currentPass >= passes) {
            // Reads what follows the image data. An error there does not change the answer, as all
            // rows have been delivered already.
            pngReadEnd(png, pngEndInfo);
            return false;
        }
    }

    if (rowsPerLoad != -1) {
        const int32_t left = height - rowsRead;
        const uint32_t n = uint32_t(rowsPerLoad > 0 && rowsPerLoad < left ? rowsPerLoad : left);
        // A failed allocation leaves the decoder and rowsRead where they were, so a later Load
        // asks for the same rows again.
        if (!allocRows(n, uint32_t(rowBytes)))
            return false;
        // Rows an interlace pass does not reach stay as they are: start them blank.
        std::memset(memory->data, 0, memory->size);
        if (!pngReadRows(png, memory->data, n, uint32_t(rowBytes))) {
            dropDecoder("error during read");
            return false;
        }
        rowsRead += int32_t(n);
        return true;
    }

    if (!allocRows(uint32_t(height), uint32_t(rowBytes)))
        return false;
    // png_read_image needs all row addresses at once, because it goes over the image once per
    // pass. With rows of 400 bytes, row 2 starts at byte 800.
    std::vector<png_bytep> rows;
    rows.resize(size_t(height));
    for (int32_t y = 0; y < height; ++y)
        rows[size_t(y)] = memory->data + size_t(y) * size_t(rowBytes);
    if (!pngReadImage(png, rows.data())) {
        dropDecoder("error during read");
        return false;
    }
    rowsRead = height;
    // The decoder has read every pass: the next Load only finishes.
    currentPass = passes - 1;
    return true;
}

void ImageLoader::PNGDeinit()
{
    // Frees the info structures along with the decoder. Null stands for one that was never
    // created.
    if (png)
        png_destroy_read_struct(&png, pngInfo ? &pngInfo : nullptr, pngEndInfo ? &pngEndInfo : nullptr);
    png = nullptr;
    pngInfo = nullptr;
    pngEndInfo = nullptr;
}

// ---- JPEG ----

bool ImageLoader::JPEGInit()
{
    // Zeroed memory matters for cleanup: jpeg_destroy_decompress skips a decoder without a memory
    // manager, so JPEGDeinit also works when creation never took place.
    jpeg = static_cast<jpeg_decompress_struct*>(std::calloc(1, sizeof(jpeg_decompress_struct)));
    jpegError = static_cast<JpegError*>(std::calloc(1, sizeof(JpegError)));
    if (!jpeg || !jpegError)
        return fail("JPEGInit error.");
    // Fills in all the standard handlers, so the two replacements must follow it. It must also
    // precede jpegStart, since creating the decoder already needs the error manager.
    jpeg->err = jpeg_std_error(&jpegError->pub);
    jpegError->pub.error_exit = JpegError::exit;
    jpegError->pub.output_message = jpegOutputMessage;

    JpegStart start{};
    if (!jpegStart(jpeg, jpegError->jump, file, expandJpegToRgba, &start))
        return fail("JPEGInit error.");
    width = int32_t(start.width);
    height = int32_t(start.height);
    // A picture 100 pixels wide has rows of 400 bytes when widened; otherwise 300 with three
    // components and 100 in grey.
    rowBytes = int32_t(start.width) * (expandJpegToRgba ? 4 : start.fileComponents);
    jpegRowLength = start.rowLength;
    jpegRowBuffer = start.rowBuffer;
    return true;
}

bool ImageLoader::JPEGLoad()
{
    if (currentPass != 0)
        return false;  // finished already
    if (jpeg->output_scanline >= jpeg->output_height) {
        jpegFinish(jpeg, jpegError->jump);
        // JPEG has no passes here, so currentPass serves as the finished mark and keeps a later
        // Load from finishing the decoder twice.
        currentPass = 1;
        return false;
    }
    const uint32_t left = jpeg->output_height - jpeg->output_scanline;
    // Zero or any negative count means all remaining rows. With 256 rows per Load, an image 600
    // rows high comes as 256, 256 and 88.
    const uint32_t n =
        rowsPerLoad == -1 || rowsPerLoad <= 0 || uint32_t(rowsPerLoad) > left ? left : uint32_t(rowsPerLoad);
    if (expandJpegToRgba)
        return JPEGLoadRGBA(n);
    return JPEGLoadCommon(n);
}

bool ImageLoader::JPEGLoadRGBA(uint32_t rows)
{
    if (!allocRows(rows, uint32_t(rowBytes)))
        return false;
    if (!jpegReadRows(jpeg, jpegError->jump, jpegRowBuffer, memory->data, rows, uint32_t(rowBytes), true)) {
        dropDecoder("error during read");
        return false;
    }
    return true;
}

bool ImageLoader::JPEGLoadCommon(uint32_t rows)
{
    if (!allocRows(rows, uint32_t(rowBytes)))
        return false;
    // Rows are spaced by the decoder's row length while the block was sized by rowBytes, so the
    // two must stay equal. Without widening they are: 100 pixels of three components make 300 in
    // both.
    if (!jpegReadRows(jpeg, jpegError->jump, jpegRowBuffer, memory->data, rows, jpegRowLength, false)) {
        dropDecoder("error during read");
        return false;
    }
    return true;
}

void ImageLoader::JPEGDeinit()
{
    // Destroyed before jpegError is freed, because the decoder still points to its error manager.
    // This also releases the input source and the spare line.
    if (jpeg)
        jpeg_destroy_decompress(jpeg);
    std::free(jpeg);
    std::free(jpegError);
    jpeg = nullptr;
    jpegError = nullptr;
}

}  // namespace Kiln
