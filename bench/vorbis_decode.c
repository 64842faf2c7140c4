/* The limit the music stream is measured against as a whole process: a program that decodes an Ogg Vorbis
 * file with vorbisfile alone, 16-bit little-endian samples, and prints the frame count and the checksum of
 * the samples in order (the one the music benchmark's player side prints), "frames checksum". */
#include <stdint.h>
#include <stdio.h>
#include <vorbis/vorbisfile.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s file.ogg\n", argv[0]);
        return 2;
    }
    OggVorbis_File vf;
    if (ov_fopen(argv[1], &vf) != 0) {
        fprintf(stderr, "%s: not an Ogg Vorbis file\n", argv[1]);
        return 1;
    }
    char buffer[4096];
    int section = 0;
    uint64_t frames = 0, checksum = 0;
    long n;
    while ((n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) != 0) {
        if (n < 0) continue;
        const int16_t* s = (const int16_t*)buffer;
        for (long i = 0; i < n / 2; ++i) checksum = checksum * 1099511628211ull + (uint16_t)s[i];
        frames += (uint64_t)(n / 4);
    }
    ov_clear(&vf);
    printf("%llu %llu\n", (unsigned long long)frames, (unsigned long long)checksum);
    return 0;
}
