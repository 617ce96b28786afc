/*
 * Writes 32-bit RGBA pixels to a PNG or JPEG file, optionally with the rows upside down. Both
 * savers check the image, encode into a temporary file next to the target, and let SharingFinish
 * move it into place, so a failed encode leaves an existing target as it was. The encoders write
 * through callbacks onto the open file, and library errors jump back to a setjmp in the encoding
 * function, which frees the library's state and returns false.
 */
#include "TEV/TEVSharing.h"

#include "Kiln/KilnString.h"

#include "s3eFile.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <png.h>

namespace TEV::Sharing {

namespace {

// The JPEG encoder hands its output over in blocks of this size.
constexpr size_t kJpegBufferSize = 40960;

struct SharingPngWriter {
    s3eFile* file = nullptr;
    bool failed = false;
};

void SharingPngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* writer = static_cast<SharingPngWriter*>(png_get_io_ptr(png));
    // With an element size of 1 the returned count is in bytes, so a short write shows as a
    // difference. png_error doesn't return: it ends in SharingPngError's jump.
    if (length > 0 && s3eFileWrite(data, 1, static_cast<uint32>(length), writer->file) != length) {
        writer->failed = true;
        png_error(png, "write failed");
    }
}

// Nothing to do per flush; SharingFinish flushes the file once at the end.
void SharingPngFlush(png_structp) {}

// Errors return to the setjmp in SavePNG; warnings are of no use to the caller.
void SharingPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void SharingPngWarning(png_structp, png_const_charp) {}

struct SharingJpegError {
    // Must stay the first member: the library only knows a pointer to the manager, and
    // SharingJpegErrorExit casts it back to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void SharingJpegErrorExit(j_common_ptr info)
{
    // The library's own handler ends the program; return to SaveJPEG instead.
    std::longjmp(reinterpret_cast<SharingJpegError*>(info->err)->jump, 1);
}

// Replaces the default handler, which prints to stderr.
void SharingJpegMessage(j_common_ptr) {}

struct SharingJpegDestination {
    // First for the same reason: the callbacks cast info->dest back to this struct.
    jpeg_destination_mgr manager;
    s3eFile* file;
    std::vector<JOCTET> buffer;
    bool failed;
};

// Run by jpeg_start_compress, so the buffer must have its full size before that call.
void SharingJpegInit(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<SharingJpegDestination*>(info->dest);
    destination->manager.next_output_byte = destination->buffer.data();
    destination->manager.free_in_buffer = destination->buffer.size();
}

boolean SharingJpegEmpty(j_compress_ptr info)
{
    // Called only when the buffer is full: it goes to the file whole.
    auto* destination = reinterpret_cast<SharingJpegDestination*>(info->dest);
    if (s3eFileWrite(destination->buffer.data(), 1, kJpegBufferSize, destination->file) != kJpegBufferSize) {
        destination->failed = true;
        ERREXIT(info, JERR_FILE_WRITE);
    }
    destination->manager.next_output_byte = destination->buffer.data();
    destination->manager.free_in_buffer = destination->buffer.size();
    return TRUE;
}

// Run by jpeg_finish_compress to write the last, partly filled block: with 30000 bytes still free,
// 40960 - 30000 = 10960 are written.
void SharingJpegTerm(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<SharingJpegDestination*>(info->dest);
    size_t const filled = destination->buffer.size() - destination->manager.free_in_buffer;
    if (filled > 0 &&
        s3eFileWrite(destination->buffer.data(), 1, static_cast<uint32>(filled), destination->file) != filled) {
        destination->failed = true;
        ERREXIT(info, JERR_FILE_WRITE);
    }
}

bool SharingValidImage(const char* path, const uint8_t* pixels, int width, int height)
{
    // A PNG or JPEG needs at least one pixel; both formats limit a side to 65500 or less.
    return path && pixels && width > 0 && height > 0 && width <= 65500 && height <= 65500;
}

// Closes the temporary file and, when everything went well, puts it in place of the path;
// otherwise removes it.
bool SharingFinish(s3eFile* file, const Kiln::String& temporary, const char* path, bool written)
{
    // The call stands before && so that flush and close run even after a failed encode. The file
    // must be closed before it is moved or deleted.
    written = s3eFileFlush(file) == S3E_RESULT_SUCCESS && written;
    written = s3eFileClose(file) == S3E_RESULT_SUCCESS && written;
    if (written && s3eFileReplace_internal(temporary.c_str(), path) == S3E_RESULT_SUCCESS)
        return true;
    // Reached after a failed replace as well as a failed encode, so neither leaves the temporary
    // file behind.
    if (s3eFileCheckExists(temporary.c_str()))
        s3eFileDelete(temporary.c_str());
    return false;
}

// Kept out of SavePNG so that no object with a destructor lives across its setjmp.
bool SharingEncodePng(s3eFile* file, const uint8_t* pixels, int width, int height, bool flip,
                      std::vector<png_bytep>& rows)
{
    SharingPngWriter writer{file};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, SharingPngError, SharingPngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Armed before the calls that can fail from here on. png and info are set earlier and not
    // changed afterwards, so both still hold their values after a jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &writer, SharingPngWrite, SharingPngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    size_t const stride = static_cast<size_t>(width) * 4;
    for (int i = 0; i < height; ++i) {
        // With flip and a height of 4, output row 0 comes from source row 3 and row 3 from source
        // row 0.
        int const source = flip ? height - 1 - i : i;
        // The cast only satisfies libpng's row type; the pixels are read, not changed. rows must
        // already hold height entries.
        rows[static_cast<size_t>(i)] = const_cast<png_bytep>(pixels + static_cast<size_t>(source) * stride);
    }
    png_set_rows(png, info, rows.data());
    // Writes header, image and end in one call, so the rows have to be set before it.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return !writer.failed;
}

bool SharingEncodeJpeg(s3eFile* file, const uint8_t* pixels, int width, int height, bool flip,
                       SharingJpegDestination& destination, std::vector<JSAMPLE>& row)
{
    // Zeroed so that jpeg_destroy_compress can run even if the jump comes before
    // jpeg_create_compress has set anything up.
    jpeg_compress_struct info{};
    SharingJpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = SharingJpegErrorExit;
    error.manager.output_message = SharingJpegMessage;
    // Comes before jpeg_create_compress because that call can already report an error.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    destination.manager.init_destination = SharingJpegInit;
    destination.manager.empty_output_buffer = SharingJpegEmpty;
    destination.manager.term_destination = SharingJpegTerm;
    destination.file = file;
    destination.failed = false;
    info.dest = &destination.manager;
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Picks its settings from in_color_space, so the input format is set first; the quality
    // follows because the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 75, TRUE);
    jpeg_start_compress(&info, TRUE);
    size_t const stride = static_cast<size_t>(width) * 4;
    for (int c = 0; c < height; ++c) {
        const uint8_t* source = pixels + static_cast<size_t>(flip ? height - 1 - c : c) * stride;
        // Packs four bytes per pixel into three and drops alpha: pixel 2 is read from bytes 8 to
        // 10 and stored at 6 to 8.
        for (int x = 0; x < width; ++x) {
            row[static_cast<size_t>(x) * 3 + 0] = source[x * 4 + 0];
            row[static_cast<size_t>(x) * 3 + 1] = source[x * 4 + 1];
            row[static_cast<size_t>(x) * 3 + 2] = source[x * 4 + 2];
        }
        JSAMPROW line = row.data();
        // Takes one row per call; jpeg_finish_compress raises an error unless all image_height
        // rows have been given.
        jpeg_write_scanlines(&info, &line, 1);
    }
    // Still writes to the file through SharingJpegTerm, so a failure here also lands in the setjmp
    // above.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return !destination.failed;
}

}  // namespace

bool SavePNG(const char* path, const uint8_t* pixels, int width, int height, bool flip)
{
    if (!SharingValidImage(path, pixels, width, height))
        return false;
    Kiln::String const temporary = Kiln::String::Format("%s.tmp", path);
    s3eFile* file = s3eFileOpen(temporary.c_str(), "wb");
    if (!file)
        return false;
    // One pointer per image row, filled in by the encoder and owned here, so it is released even
    // when the encoder leaves by a jump.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    bool const written = SharingEncodePng(file, pixels, width, height, flip, rows);
    return SharingFinish(file, temporary, path, written);
}

bool SaveJPEG(const char* path, const uint8_t* pixels, int width, int height, bool flip)
{
    if (!SharingValidImage(path, pixels, width, height))
        return false;
    Kiln::String const temporary = Kiln::String::Format("%s.tmp", path);
    s3eFile* file = s3eFileOpen(temporary.c_str(), "wb");
    if (!file)
        return false;
    SharingJpegDestination destination{};
    // SharingJpegEmpty writes exactly kJpegBufferSize bytes from this buffer, so the two sizes
    // must stay equal.
    destination.buffer.resize(kJpegBufferSize);
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
    bool const written = SharingEncodeJpeg(file, pixels, width, height, flip, destination, row);
    return SharingFinish(file, temporary, path, written);
}

}  // namespace TEV::Sharing
