/*
 * Checks the Audio wrapper under SDL audio drivers chosen through the AudioDriver fixture. An
 * unknown driver leaves it not live: it logs one line and hands out players that never play. The
 * dummy driver plays in real time, so its players play, rewind and play again, each on its own.
 * All sound is zero-filled PCM from silence(), sized in seconds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "audio_driver.h"
#include "platform/platform.h"

namespace platform {
namespace {

// Four zero bytes for each sample at Audio::kSampleRate. The sample count is truncated before
// multiplying, so the size is always a multiple of four. For example, 0.5 s gives half the rate
// times four bytes.
std::vector<std::uint8_t> silence(double seconds) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(seconds * Audio::kSampleRate) * 4);
}

TEST_F(AudioDriver, WithoutADeviceStaysSilentAndSaysSoOnce) {
  use("no-such-driver");
  std::vector<std::string> lines;
  Audio audio([&lines](std::string_view line) { lines.emplace_back(line); });
  EXPECT_FALSE(audio.live());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("audio: no sound device (", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(") \u2014 running silent"), std::string::npos) << lines[0];

  // Play and rewind on a dead device's player are accepted but do nothing, and they log nothing
  // more, so the one line stays the only one.
  auto player = audio.newPlayer(silence(0.5));
  player->play();
  EXPECT_FALSE(player->isPlaying());
  player->rewind();
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(AudioDriver, PlayersHaveTheirOwnChannels) {
  use("dummy");
  Audio audio;
  ASSERT_TRUE(audio.live());
  auto first = audio.newPlayer(silence(5));
  auto second = audio.newPlayer(silence(5));
  first->play();
  second->play();
  EXPECT_TRUE(first->isPlaying());
  EXPECT_TRUE(second->isPlaying());
  first->rewind();
  EXPECT_FALSE(first->isPlaying());
  EXPECT_TRUE(second->isPlaying());
  first->play();
  EXPECT_TRUE(first->isPlaying());
}

TEST_F(AudioDriver, AFinishedPlayerPlaysAgain) {
  use("dummy");
  Audio audio;
  ASSERT_TRUE(audio.live());
  auto player = audio.newPlayer(silence(0.01));
  player->play();
  // The 0.01 s clip should end by itself under dummy playback. The five-second deadline stops a
  // stuck player from hanging the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (player->isPlaying() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(player->isPlaying());
  player->play();
  EXPECT_TRUE(player->isPlaying());
}

TEST_F(AudioDriver, EmptyPcmMakesAnInertPlayer) {
  use("dummy");
  Audio audio;
  auto player = audio.newPlayer({});
  player->play();
  EXPECT_FALSE(player->isPlaying());
}

}  // namespace
}  // namespace platform
