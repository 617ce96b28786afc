// Ogg Vorbis streams encoded through libvorbisenc: the sound tests' inputs and the bundle's
// generated sounds.
#ifndef SKELDON_TESTS_OGG_ENCODE_H
#define SKELDON_TESTS_OGG_ENCODE_H

#include <vorbis/vorbisenc.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace oggencode {

// Encodes interleaved 16-bit frames; the stream keeps their exact count and has the serial
// number given. Empty when the encoder refuses the format.
inline std::vector<uint8_t> encodeOgg(const std::vector<int16_t>& samples, int rate, int channels, float quality = 0.3f,
                                      int serial = 12345)
{
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // The encoder refuses a combination of rate, channels and quality by returning non-zero. Only
    // the info struct exists by then, so it alone is cleared.
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    // A page's header and body lie in two buffers owned by the stream, good only until its next
    // call, so both are copied at once, header first.
    auto append = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, comments, codes;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codes);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codes);
    ogg_page page;
    // Flushing here closes the page after the three header packets, because Vorbis wants audio to
    // begin on a fresh page.
    while (ogg_stream_flush(&os, &page) != 0)
        append(page);

    // Samples that do not fill a whole frame are dropped: 5 samples in stereo make 2 frames.
    const size_t frames = samples.size() / (size_t)channels;
    size_t at = 0;
    bool done = false;
    while (!done) {
        // 2500 frames go in as 1024, 1024 and 452. The next pass gets 0, which tells the encoder
        // that the input has ended; empty input starts with that pass.
        const size_t chunk = frames - at < 1024 ? frames - at : 1024;
        if (chunk == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, (int)chunk);
            // Splits the interleaved samples into one array per channel, scaled so that -32768
            // becomes -1.0.
            for (size_t i = 0; i < chunk; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(at + i) * channels + c] / 32768.0f;
            vorbis_analysis_wrote(&vd, (int)chunk);
            at += chunk;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                // Gives out only pages that are full, or the last one; the flush after the loop
                // takes what may remain.
                while (ogg_stream_pageout(&os, &page) != 0) {
                    append(page);
                    if (ogg_page_eos(&page))
                        done = true;
                }
            }
        }
        if (chunk == 0)
            done = true;
    }
    while (ogg_stream_flush(&os, &page) != 0)
        append(page);
    // The block and the analysis state refer to the info struct, so it is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace oggencode

#endif
