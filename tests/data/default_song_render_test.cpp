// default_song_render_test.cpp: the default song played by the module player into a WAV
// file (its disk writer, faster than real time): it ends by itself, never clips and has
// no silent stretch before its fade-out.
#include <mikmod.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DefaultSong, PlaysToItsEndWithSteadyUnclippedSound) {
  char tmpl[] = "/tmp/qh_songXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string wav = std::string(tmpl) + "/song.wav";

  MikMod_RegisterDriver(&drv_wav);
  MikMod_RegisterAllLoaders();
  md_device = MikMod_DriverFromAlias(const_cast<char*>("wav"));
  md_mixfreq = 44100;
  md_mode = DMODE_16BITS | DMODE_STEREO | DMODE_SOFT_MUSIC;
  ASSERT_EQ(MikMod_Init(const_cast<char*>(("file=" + wav).c_str())), 0) << MikMod_strerror(MikMod_errno);
  MODULE* module = Player_Load(const_cast<char*>(QH_DATA_DIR "/default.dat"), 64, 0);
  ASSERT_NE(module, nullptr) << MikMod_strerror(MikMod_errno);
  EXPECT_EQ(module->numchn, 4);
  Player_Start(module);
  int updates = 0;
  while (Player_Active() && updates < 2000) {  // 2000 x 8192 frames is far past the song
    MikMod_Update();
    ++updates;
  }
  const bool ended = !Player_Active();
  Player_Stop();
  Player_Free(module);
  MikMod_Exit();
  EXPECT_TRUE(ended) << "the song should end by itself";

  const std::string bytes = ReadFile(wav);
  std::remove(wav.c_str());
  std::remove(tmpl);
  ASSERT_GT(bytes.size(), 44u);
  std::vector<int16_t> s((bytes.size() - 44) / 2);
  for (size_t k = 0; k < s.size(); ++k) s[k] = int16_t(uint8_t(bytes[44 + 2 * k]) | uint8_t(bytes[45 + 2 * k]) << 8);
  const double seconds = double(s.size()) / 2 / 44100;
  EXPECT_GT(seconds, 40.0);
  EXPECT_LT(seconds, 70.0);

  int peak = 0, clipped = 0;
  double total = 0;
  for (int16_t v : s) {
    peak = std::max(peak, std::abs(int(v)));
    clipped += v == 32767 || v == -32768;
    total += double(v) * v;
  }
  const double rms = std::sqrt(total / double(s.size()));
  EXPECT_EQ(clipped, 0);
  EXPECT_LT(peak, 30000);
  EXPECT_GT(rms, 1500.0);

  // Quarter-second windows up to four seconds before the end (the fade) all carry sound.
  const size_t window = 44100 / 4 * 2;
  double quietest = 1e9;
  size_t quietestAt = 0;
  for (size_t at = 0; at + window + 4 * 44100 * 2 < s.size(); at += window) {
    double e = 0;
    for (size_t k = at; k < at + window; ++k) e += double(s[k]) * s[k];
    const double r = std::sqrt(e / double(window));
    if (r < quietest) { quietest = r; quietestAt = at; }
  }
  EXPECT_GT(quietest, 400.0) << "quiet stretch at " << double(quietestAt) / 2 / 44100 << " s";
  std::printf("default song: %.1f s, RMS %.0f, peak %d, quietest window RMS %.0f at %.2f s\n", seconds, rms,
              peak, quietest, double(quietestAt) / 2 / 44100);
}

}  // namespace
