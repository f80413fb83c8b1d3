/*
 * Turns a PNG or JPEG file into RGBA pixels with the bottom row first, then writes such pixels
 * into a texture of a chosen format, with or without mip levels. Decode picks the decoder from the
 * file's leading bytes, and the decoder weighs the claimed size against the bytes present before
 * it makes the full image. The result travels in DecodedImage, whose tightly packed rows Fill
 * relies on. Errors inside libpng and libjpeg come back by longjmp to the function that owns the
 * library's state; it frees that state and returns false, and its caller then throws ContentError,
 * so no exception crosses the C code.
 */
#include "Tools/DataBuilder/TextureSource.h"
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <png.h>
#include <jpeglib.h>
#include <jerror.h>
#include <squish.h>
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Runtime/Textures/Image/ImageMipMap.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/FieldsFromJson.h"
#include "Tools/DataBuilder/SourceFile.h"

namespace
{
    struct FormatName
    {
        const char* name;
        int format;
    };
    // Names match exactly, case included. The table is wider than what can be written: a name
    // found here may still be turned down by CanEncode.
    const FormatName kFormatNames[] = {
        { "Alpha8", kTexFormatAlpha8 }, { "ARGB4444", kTexFormatARGB4444 }, { "RGB24", kTexFormatRGB24 }, { "RGBA32", kTexFormatRGBA32 },
        { "ARGB32", kTexFormatARGB32 }, { "ARGBFloat", kTexFormatARGBFloat }, { "RGB565", kTexFormatRGB565 }, { "BGR24", kTexFormatBGR24 },
        { "AlphaLum16", kTexFormatAlphaLum16 }, { "DXT1", kTexFormatDXT1 }, { "DXT3", kTexFormatDXT3 }, { "DXT5", kTexFormatDXT5 },
        { "RGBA4444", kTexFormatRGBA4444 }, { "BGRA32", kTexFormatBGRA32 }, { "PVRTC_RGB2", kTexFormatPVRTC_RGB2 },
        { "PVRTC_RGBA2", kTexFormatPVRTC_RGBA2 }, { "PVRTC_RGB4", kTexFormatPVRTC_RGB4 }, { "PVRTC_RGBA4", kTexFormatPVRTC_RGBA4 },
        { "ETC_RGB4", kTexFormatETC_RGB4 }, { "ATC_RGB4", kTexFormatATC_RGB4 }, { "ATC_RGBA8", kTexFormatATC_RGBA8 },
        { "EAC_R", kTexFormatEAC_R }, { "EAC_R_SIGNED", kTexFormatEAC_R_SIGNED }, { "EAC_RG", kTexFormatEAC_RG },
        { "EAC_RG_SIGNED", kTexFormatEAC_RG_SIGNED }, { "ETC2_RGB", kTexFormatETC2_RGB }, { "ETC2_RGBA1", kTexFormatETC2_RGBA1 },
        { "ETC2_RGBA8", kTexFormatETC2_RGBA8 }
    };
    // EncodableFormatNames lists names in this order. A format added here also needs a row in
    // kFormatNames, or it is accepted but missing from that list, and a branch in Fill that can
    // write it.
    const int kEncodable[] = { kTexFormatRGBA32, kTexFormatRGB24, kTexFormatRGB565, kTexFormatARGB4444, kTexFormatAlpha8, kTexFormatDXT1, kTexFormatDXT5 };

    // Deflate expands at most 1032 times (a 258-byte match in two bits); a file whose image
    // data is shorter than that allows cannot hold the image it claims.
    const uint64_t kMaximumDeflateRatio = 1032;

    [[noreturn]] void Refuse(const std::string& jsonPath, const std::string& message)
    {
        // The path names the JSON field at fault. Callers count on this not returning: the code
        // after a refusal assumes the check has passed.
        throw ContentError(jsonPath, message);
    }

    uint32_t BigEndian32(const uint8_t* bytes)
    {
        // The casts come before the shifts, since a byte of 0x80 or more moved up 24 bits would
        // overflow a signed int. The bytes 00 00 01 00 give 256.
        return (uint32_t)bytes[0] << 24 | (uint32_t)bytes[1] << 16 | (uint32_t)bytes[2] << 8 | (uint32_t)bytes[3];
    }

    void CheckSides(uint64_t width, uint64_t height, const std::string& shown, const std::string& jsonPath)
    {
        // Both ends are allowed: 1 and kMaxTextureSide pass. The sides arrive as 64-bit values, so
        // a PNG's full 32-bit width is compared before anything narrows it to int.
        if (width == 0 || height == 0 || width > Texture2D::kMaxTextureSide || height > Texture2D::kMaxTextureSide)
            Refuse(jsonPath, "'" + shown + "' is " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels; a texture's sides are 1 to " + std::to_string((int)Texture2D::kMaxTextureSide));
    }

    // --- PNG ---

    struct PNGHeader
    {
        uint32_t width = 0;
        uint32_t height = 0;
        int bitDepth = 0;
        int colorType = 0;
        bool transparency = false;
        // Sum of the IDAT lengths, still compressed; DecodePNG holds it against the size the image
        // would have unpacked.
        uint64_t imageDataBytes = 0;
    };

    // Walks the chunks without decoding: every chunk must lie inside the file, up to IEND.
    void ScanPNG(const std::vector<uint8_t>& file, const std::string& shown, const std::string& jsonPath, PNGHeader& header)
    {
        // Skips the 8-byte signature, which Decode has matched before coming here.
        size_t at = 8;
        bool sawHeader = false;
        for (;;)
        {
            // A chunk takes 12 bytes besides its data: length, type and checksum, 4 each. The
            // subtraction cannot wrap, because at moves on only past chunks found to lie inside
            // the file.
            if (file.size() - at < 12)
                Refuse(jsonPath, "'" + shown + "' is a truncated PNG (it ends before its IEND chunk)");
            const uint32_t length = BigEndian32(&file[at]);
            const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
            // PNG limits a chunk to 2^31 - 1 bytes. Comparing with the bytes left, rather than
            // adding length to at, keeps a huge length from overflowing the sum.
            if (length > 0x7FFFFFFFu || file.size() - at - 12 < length)
                Refuse(jsonPath, "'" + shown + "' is a truncated PNG (its " + type + " chunk runs past the end of the file)");
            const uint8_t* data = &file[at + 8];
            if (!sawHeader)
            {
                if (type != "IHDR" || length != 13)
                    Refuse(jsonPath, "'" + shown + "' is not a PNG file (it does not start with its IHDR chunk)");
                // IHDR holds the width at byte 0, the height at 4, the bit depth at 8 and the
                // colour type at 9, so the 13 bytes required above cover these reads.
                header.width = BigEndian32(data);
                header.height = BigEndian32(data + 4);
                header.bitDepth = data[8];
                header.colorType = data[9];
                sawHeader = true;
            }
            else if (type == "IDAT")
                header.imageDataBytes += length;
            else if (type == "tRNS")
                header.transparency = true;
            else if (type == "IEND")
                return;
            at += 12 + (size_t)length;
        }
    }

    struct PNGReader
    {
        const uint8_t* next;
        size_t remaining;
        char message[256];
    };

    // Stands in for libpng's file reading and hands out bytes from memory. png_error does not
    // return, so the copy below is reached only with enough bytes left.
    void PNGRead(png_structp png, png_bytep out, png_size_t length)
    {
        PNGReader* reader = static_cast<PNGReader*>(png_get_io_ptr(png));
        if (length > reader->remaining)
            png_error(png, "the file ends inside its image data");
        memcpy(out, reader->next, length);
        reader->next += length;
        reader->remaining -= length;
    }

    void PNGError(png_structp png, png_const_charp message)
    {
        // The reader is found through the read pointer, not the error pointer, so png_set_read_fn
        // has to run before this handler can be called.
        PNGReader* reader = static_cast<PNGReader*>(png_get_io_ptr(png));
        // Copied before the jump, which abandons the stack frames the text may live in. snprintf
        // cuts a long message to fit.
        snprintf(reader->message, sizeof(reader->message), "%s", message);
        png_longjmp(png, 1);
    }

    // Warnings are dropped, so a PNG that libpng merely warns about still builds, unlike a JPEG.
    void PNGWarning(png_structp, png_const_charp) {}

    // Rows land bottom row first. No C++ object lives between the jump point and the library.
    bool DecodePNGRows(const std::vector<uint8_t>& file, const PNGHeader& header, uint8_t* pixels, char* message, size_t messageSize)
    {
        PNGReader reader = { file.data(), file.size(), "" };
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, nullptr, &PNGWarning);
        if (png == nullptr)
            return false;
        png_infop info = png_create_info_struct(png);
        // Plain malloc, as a longjmp runs no destructors; each way out below frees the table by
        // hand.
        png_bytep* volatile rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * header.height));
        if (info == nullptr || rows == nullptr)
        {
            free(rows);
            png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
            return false;
        }
        png_set_read_fn(png, &reader, &PNGRead);
        // PNGError jumps through the buffer filled by the next statement, so the handler goes in
        // right before it and the calls that read the file come after.
        png_set_error_fn(png, &reader, &PNGError, &PNGWarning);
        if (setjmp(png_jmpbuf(png)))
        {
            snprintf(message, messageSize, "%s", reader.message);
            free(rows);
            png_destroy_read_struct(&png, &info, nullptr);
            return false;
        }
        // CheckSides has passed the scanned header already; this holds libpng's own parse of it to
        // the same bound.
        png_set_user_limits(png, Texture2D::kMaxTextureSide, Texture2D::kMaxTextureSide);
        png_read_info(png, info);
        // The run-time decoder's gamma rule, so that a file built and the same file loaded at
        // run time give the same pixels.
        SetPNGDisplayGamma(png, info);
        // These steps bring every colour type to four 8-bit channels: palettes, low-depth greys
        // and tRNS are expanded, 16 bits cut to 8, grey spread to RGB, and an opaque alpha added
        // where there is none. They must precede png_read_update_info, which works out the row
        // size they lead to.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        // The pixel buffer was sized from ScanPNG's header, so libpng's view must agree with it
        // before rows are written there.
        if (png_get_rowbytes(png, info) != (size_t)header.width * 4 || png_get_image_height(png, info) != header.height)
            png_error(png, "the decoded rows do not have the header's size");
        // With a height of 3, the file's row 0 goes to row 2 of the buffer and its row 2 to row 0.
        for (uint32_t row = 0; row < header.height; row++)
            rows[row] = pixels + (size_t)(header.height - 1 - row) * header.width * 4;
        png_read_image(png, rows);
        // Reads on through IEND, so an error libpng raises after the pixels refuses the file too.
        png_read_end(png, nullptr);
        free(rows);
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }

    void DecodePNG(const std::vector<uint8_t>& file, const std::string& shown, const std::string& jsonPath, DecodedImage& image)
    {
        PNGHeader header;
        ScanPNG(file, shown, jsonPath, header);
        CheckSides(header.width, header.height, shown, jsonPath);
        // Colour type 2 is RGB, 4 grey with alpha, 6 RGBA; grey (0) and palette (3) store one
        // sample a pixel.
        const int channels = header.colorType == 2 ? 3 : header.colorType == 4 ? 2 : header.colorType == 6 ? 4 : 1;
        // Bits are rounded up to whole bytes, plus the filter byte that starts each row. A 1000 x
        // 1000 RGB image at 8 bits has rows of 3001 bytes, 3001000 in all; it needs at least 2844
        // bytes of IDAT, since (2844 + 64) x 1032 = 3001056 while one byte fewer falls short.
        const uint64_t rowBytes = ((uint64_t)header.width * (uint64_t)channels * (uint64_t)header.bitDepth + 7) / 8 + 1;
        const uint64_t rawBytes = rowBytes * header.height;
        if (rawBytes > (header.imageDataBytes + 64) * kMaximumDeflateRatio)
            Refuse(jsonPath, "'" + shown + "' is a truncated PNG (" + std::to_string(header.imageDataBytes) +
                       " bytes of image data cannot hold " + std::to_string(header.width) + " x " + std::to_string(header.height) + " pixels)");

        image.width = (int)header.width;
        image.height = (int)header.height;
        // Taken from the header, not the pixels: a fully opaque RGBA file still counts as having
        // alpha, and Fill then defaults to RGBA32.
        image.hasAlpha = header.colorType == 4 || header.colorType == 6 || header.transparency;
        image.pixels.assign((size_t)header.width * header.height * 4, 0);
        char message[256] = "";
        if (!DecodePNGRows(file, header, image.pixels.data(), message, sizeof(message)))
            Refuse(jsonPath, "'" + shown + "' is not a readable PNG: " + message);
    }

    // --- JPEG ---

    struct JPEGError
    {
        // Must stay the first member: libjpeg keeps a pointer to it, and JPEGErrorExit casts that
        // pointer back to the whole JPEGError.
        jpeg_error_mgr manager;
        jmp_buf recovery;
        char message[JMSG_LENGTH_MAX];
    };

    void JPEGErrorExit(j_common_ptr info)
    {
        // libjpeg requires that this handler not return. The text is formatted first, while the
        // library's state still holds the error's details.
        JPEGError* error = reinterpret_cast<JPEGError*>(info->err);
        (*info->err->format_message)(info, error->message);
        longjmp(error->recovery, 1);
    }

    // A warning means damaged data (a premature end, bytes before a marker): refused too.
    void JPEGEmit(j_common_ptr info, int level)
    {
        // Warnings come as level -1; levels from 0 up are trace messages and are ignored.
        if (level < 0)
            JPEGErrorExit(info);
    }

    // Huffman-coded, baseline or progressive, every 8 x 8 block of the first component costs at
    // least a bit (arithmetic coding has no such floor).
    uint64_t SmallestJPEGBytes(uint64_t width, uint64_t height, bool arithmetic)
    {
        // One bit a block, rounded down to bytes: 1000 x 1000 pixels make 125 x 125 = 15625
        // blocks, so at least 1953 bytes. The 0 for arithmetic coding means a size test against it
        // never refuses.
        return arithmetic ? 0 : ((width + 7) / 8) * ((height + 7) / 8) / 8;
    }

    // Rows are decoded as RGBA straight into the image, bottom row first as textures store it.
    // A Huffman-coded file has passed its floor of bytes for its size, so the whole image is made
    // at once; arithmetic coding has no such floor, so its image grows by the rows decoded and
    // a short file never makes the whole image. Nothing owning is live across the setjmp but
    // the caller's image.
    bool DecodeJPEGRows(const std::vector<uint8_t>& file, DecodedImage& image, bool& arithmetic, char* message, size_t messageSize)
    {
        jpeg_decompress_struct info;
        JPEGError error;
        error.message[0] = '\0';
        // The error manager is in place before jpeg_create_decompress, as creating the decoder can
        // itself report an error.
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = &JPEGErrorExit;
        error.manager.emit_message = &JPEGEmit;
        if (setjmp(error.recovery))
        {
            snprintf(message, messageSize, "%s", error.message);
            jpeg_destroy_decompress(&info);
            return false;
        }
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), (unsigned long)file.size());
        jpeg_read_header(&info, TRUE);
        image.width = (int)info.image_width;
        image.height = (int)info.image_height;
        arithmetic = info.arith_code != 0;
        const uint32_t width = info.image_width, height = info.image_height;
        // True here does not mean decoded: the sides are set but no pixels made. DecodeJPEG
        // repeats both tests and refuses with the reason, so the two places must keep the same
        // conditions, or an image without pixels would get through.
        if (width == 0 || height == 0 || width > Texture2D::kMaxTextureSide || height > Texture2D::kMaxTextureSide ||
            file.size() < SmallestJPEGBytes(width, height, arithmetic))
        {
            jpeg_destroy_decompress(&info);
            return true;
        }
        // A libjpeg-turbo colour space that writes 255 as the fourth byte. It is set after
        // jpeg_read_header, which picks a default, and before decompression starts.
        info.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&info);
        const size_t rowBytes = (size_t)width * 4;
        if (!arithmetic)
            image.pixels.resize(rowBytes * height);
        const uint32_t kRowsAtOnce = 16;
        while (info.output_scanline < info.output_height)
        {
            const uint32_t first = info.output_scanline;
            const uint32_t rows = std::min(kRowsAtOnce, height - first);
            // Grown rows go after the ones decoded, top first; they are turned over at the end.
            if (arithmetic && image.pixels.size() < rowBytes * (first + rows))
                image.pixels.resize(rowBytes * std::min<size_t>(height, std::max<size_t>(2 * (size_t)first, (size_t)first + rows)));
            // Worked out afresh on each pass, after the resize, which may move the pixels. With 64
            // rows decoded and room for 64, a height of 100 caps the doubling at 100 rows.
            JSAMPROW pointers[kRowsAtOnce];
            for (uint32_t r = 0; r < rows; r++)
                pointers[r] = image.pixels.data() + rowBytes * (arithmetic ? first + r : height - 1 - (first + r));
            // The library may return fewer rows than asked, and output_scanline moves on by what
            // it gave. Zero rows would repeat this loop forever, so it is made an error.
            if (jpeg_read_scanlines(&info, pointers, rows) == 0)
                ERREXIT(&info, JERR_INPUT_EOF);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        if (arithmetic)
        {
            // This vector is made once libjpeg is finished with, so no longjmp can skip its
            // destructor. An odd height leaves the middle row in place.
            std::vector<uint8_t> swap(rowBytes);
            for (uint32_t y = 0; y < height / 2; y++)
            {
                uint8_t* top = image.pixels.data() + rowBytes * y;
                uint8_t* bottom = image.pixels.data() + rowBytes * (height - 1 - y);
                memcpy(swap.data(), top, rowBytes);
                memcpy(top, bottom, rowBytes);
                memcpy(bottom, swap.data(), rowBytes);
            }
        }
        return true;
    }

    void DecodeJPEG(const std::vector<uint8_t>& file, const std::string& shown, const std::string& jsonPath, DecodedImage& image)
    {
        bool arithmetic = false;
        char message[JMSG_LENGTH_MAX] = "";
        // Starts from an empty image, because the arithmetic path grows pixels by comparing its
        // present size with the rows needed.
        image = DecodedImage();
        if (!DecodeJPEGRows(file, image, arithmetic, message, sizeof(message)))
            Refuse(jsonPath, "'" + shown + "' is not a readable JPEG: " + message);
        CheckSides((uint64_t)image.width, (uint64_t)image.height, shown, jsonPath);
        if (file.size() < SmallestJPEGBytes((uint64_t)image.width, (uint64_t)image.height, arithmetic))
            Refuse(jsonPath, "'" + shown + "' is a truncated JPEG (" + std::to_string(file.size()) + " bytes cannot hold " +
                       std::to_string(image.width) + " x " + std::to_string(image.height) + " pixels)");
        image.hasAlpha = false;
    }
}

namespace TextureSource
{
    int FormatFromName(const std::string& name)
    {
        for (const FormatName& entry : kFormatNames)
        {
            if (name == entry.name)
                return entry.format;
        }
        // Fill reads a negative format as a request for the default, so a caller must tell an
        // unknown name apart before passing this on.
        return -1;
    }

    bool CanEncode(int format)
    {
        return std::find(std::begin(kEncodable), std::end(kEncodable), format) != std::end(kEncodable);
    }

    std::string EncodableFormatNames()
    {
        // Gives "RGBA32, RGB24, RGB565, ARGB4444, Alpha8, DXT1, DXT5".
        std::string names;
        for (int format : kEncodable)
        {
            for (const FormatName& entry : kFormatNames)
            {
                if (entry.format == format)
                    names += (names.empty() ? "" : ", ") + std::string(entry.name);
            }
        }
        return names;
    }

    void Decode(const std::string& path, const std::string& shown, const std::string& jsonPath, DecodedImage& image)
    {
        std::vector<uint8_t> file;
        if (!ReadSourceFile(path, file))
            Refuse(jsonPath, "cannot read '" + shown + "'");
        // The content decides, not the extension: a JPEG named .png decodes as a JPEG. The size
        // test below keeps the two-byte compare inside a shorter file.
        if (HasPNGSignature(file.data(), file.size()))
            DecodePNG(file, shown, jsonPath, image);
        else if (file.size() >= 2 && file[0] == 0xFF && file[1] == 0xD8)
            DecodeJPEG(file, shown, jsonPath, image);
        else
            Refuse(jsonPath, "'" + shown + "' is neither a PNG nor a JPEG file");
    }

    // Expects pixels of exactly width x height x 4 bytes, as Decode leaves them, and a format that
    // is negative or one CanEncode accepts.
    void Fill(Texture2D& texture, const DecodedImage& image, int format, bool mipMap, const std::string& jsonPath)
    {
        if (format < 0)
            format = image.hasAlpha ? kTexFormatRGBA32 : kTexFormatRGB24;
        const int width = image.width, height = image.height;
        const int levels = mipMap ? CalculateMipMapCount(width, height, 1) : 1;
        // The whole chain in RGBA32 first: every level is converted from full-precision pixels.
        std::vector<uint8_t> chain((size_t)CalculateMipMapSize(width, height, kTexFormatRGBA32));
        // Level 0 opens the chain, and CreateMipMap derives the smaller levels from it in the same
        // buffer.
        memcpy(chain.data(), image.pixels.data(), image.pixels.size());
        if (mipMap)
            CreateMipMap(chain.data(), width, height, 1, kTexFormatRGBA32);
        if (!texture.InitTexture(width, height, format, mipMap ? Texture2D::kMipmapMask : 0, 1))
            throw ContentError(jsonPath, "the texture cannot hold " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
        for (int level = 0; level < levels; level++)
        {
            // A side stops at 1 while the other goes on halving: 8 x 2 gives 4 x 1, 2 x 1 and 1 x
            // 1.
            const int levelWidth = std::max(width >> level, 1), levelHeight = std::max(height >> level, 1);
            // The level's offset is worked out in RGBA32 here and in the target format for DXT
            // below, as the same level lies at different places in the two buffers.
            uint8_t* source = chain.data() + CalculateImageMipMapSize(width, height, kTexFormatRGBA32, level);
            if (IsDXTTextureFormat(format))
            {
                uint8_t* blocks = texture.GetRawImageData() + CalculateImageMipMapSize(width, height, format, level);
                // Any DXT format but DXT1 is written as DXT5 blocks, so DXT3 must stay out of
                // kEncodable. Squish covers a partial block itself: a 2 x 1 level still fills one
                // 4 x 4 block.
                squish::CompressImage(source, levelWidth, levelHeight, blocks, format == kTexFormatDXT1 ? squish::kDxt1 : squish::kDxt5);
                continue;
            }
            // Nothing is copied back after the blit, so destination has to refer to the texture's
            // own memory for this level.
            PixelImage destination;
            if (!texture.ExtractImage(destination, 0, level))
                throw ContentError(jsonPath, "the texture's mip level " + std::to_string(level) + " cannot be written");
            PixelImage::BlitFrom(destination, PixelImage(levelWidth, levelHeight, levelWidth * 4, kTexFormatRGBA32, source), 0);
        }
    }
}
