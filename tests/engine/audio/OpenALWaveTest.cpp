// The real OpenAL path, heard through OpenAL Soft's wave driver: the mix is
// written to a WAV file that the test reads back.
//
// OpenAL Soft reads its configuration once per process, when it is first used, so
// the test runs its playing half in a fresh child process of this executable with
// ALSOFT_CONF pointing at a config that selects the wave driver.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentBackend.h"
#include "engine/audio/Synth.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

extern char** environ;

namespace fl {
namespace {

constexpr const char* kChildEnv = "FLAGLINE_WAVE_TEST_CHILD";

struct WavLevels {
  bool ok = false;
  std::string error;
  int channels = 0;
  int sampleRate = 0;
  size_t frames = 0;
  double rms = 0;
  double peak = 0;
};

uint32_t U32(const std::string& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
uint16_t U16(const std::string& b, size_t at) {
  uint16_t v;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

// Reads 8/16/32-bit integer or 32-bit float WAV data (plain or extensible).
WavLevels ReadWav(const std::string& path) {
  WavLevels w;
  std::ifstream in(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    w.error = "not a RIFF/WAVE file (" + std::to_string(b.size()) + " bytes)";
    return w;
  }
  int format = 0, bits = 0;
  size_t dataAt = 0, dataSize = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    const size_t size = U32(b, at + 4);
    const size_t body = at + 8;
    if (id == "fmt " && body + 16 <= b.size()) {
      format = U16(b, body);
      w.channels = U16(b, body + 2);
      w.sampleRate = static_cast<int>(U32(b, body + 4));
      bits = U16(b, body + 14);
      if (format == 0xFFFE && size >= 40) format = U16(b, body + 24);  // sub-format of the extensible header
    } else if (id == "data") {
      dataAt = body;
      dataSize = std::min(size, b.size() - body);
    }
    at = body + size + (size & 1);
  }
  if (!dataAt || w.channels <= 0 || (format != 1 && format != 3)) {
    w.error = "unsupported WAV layout (format " + std::to_string(format) + ")";
    return w;
  }
  const size_t bytes = static_cast<size_t>(bits / 8);
  const size_t count = dataSize / bytes;
  double sum = 0;
  for (size_t i = 0; i < count; ++i) {
    const char* p = b.data() + dataAt + i * bytes;
    double v = 0;
    if (format == 3 && bits == 32) {
      float f;
      std::memcpy(&f, p, 4);
      v = f;
    } else if (bits == 16) {
      int16_t s;
      std::memcpy(&s, p, 2);
      v = s / 32768.0;
    } else if (bits == 32) {
      int32_t s;
      std::memcpy(&s, p, 4);
      v = s / 2147483648.0;
    } else if (bits == 8) {
      v = (static_cast<uint8_t>(*p) - 128) / 128.0;
    }
    sum += v * v;
    w.peak = std::max(w.peak, std::fabs(v));
  }
  w.frames = count / static_cast<size_t>(w.channels);
  w.rms = count ? std::sqrt(sum / double(count)) : 0;
  w.ok = true;
  return w;
}

// The child's half: plays a synthesised beep through the OpenAL backend until
// the device reports it finished, then moves a looping voice over to the silent
// backend, which closes the device and completes the WAV file.
void PlayThroughOpenAL() {
  EngineConfig cfg;
  cfg.headless = true;
  Engine engine(cfg);
  if (!AudioSystem::Get().ForceBackend(AudioBackendKind::OpenAL)) GTEST_SKIP() << "OpenAL did not open";
  ASSERT_EQ(AudioSystem::Get().backendKind(), AudioBackendKind::OpenAL);
  ASSERT_EQ(AudioSystem::Get().silent(), nullptr);

  SynthRecipe beep;
  beep.name = "beep";
  SynthLayer tone;
  tone.wave = SynthWave::Square;
  tone.frequency = 440;
  tone.duration = 0.3f;
  beep.layers.push_back(tone);
  auto clip = Synth::Render(beep);
  ASSERT_NE(clip, nullptr);

  GameObject* go = GameObject::Create("Speaker");
  auto* source = go->AddComponent<AudioSource>();
  source->SetPlayOnAwake(false);
  source->SetClip(clip);
  source->SetVolume(0.8f);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(AudioSystem::Get().activeVoiceCount(), 1);

  // The wave driver mixes in real time on its own thread.
  const auto start = std::chrono::steady_clock::now();
  while (source->isPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    engine.Tick(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(source->isPlaying());
  engine.Tick(1.0f / 60.0f);
  EXPECT_EQ(AudioSystem::Get().activeVoiceCount(), 0);  // the finished voice was retired

  // A looping voice moves to the silent backend where the device had got to.
  source->SetLoop(true);
  source->Play();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  const float heard = source->time();
  EXPECT_GT(heard, 0.05f);
  EXPECT_TRUE(AudioSystem::Get().ForceBackend(AudioBackendKind::Silent));
  ASSERT_NE(AudioSystem::Get().silent(), nullptr);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_GE(source->time(), heard);
  EXPECT_TRUE(AudioSystem::Get().silent()->IsPlaying("beep"));
}

TEST(OpenALWave, MixReachesTheWaveFile) {
  if (std::getenv(kChildEnv)) {
    PlayThroughOpenAL();
    return;
  }

  char pattern[] = "/tmp/flagline_wave_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  const std::string wav = (dir / "mix.wav").string();
  const std::string conf = (dir / "alsoft.conf").string();
  const std::string log = (dir / "child.log").string();
  std::ofstream(conf) << "[general]\ndrivers=wave\n\n[wave]\nfile=" << wav << "\n";

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    if (kv.rfind("ALSOFT_CONF=", 0) == 0 || kv.rfind("ALSOFT_DRIVERS=", 0) == 0 || kv.rfind(kChildEnv, 0) == 0)
      continue;
    env.push_back(kv);
  }
  env.push_back("ALSOFT_CONF=" + conf);
  env.push_back("ALSOFT_DRIVERS=wave");
  env.push_back(std::string(kChildEnv) + "=1");
  std::vector<char*> envp;
  for (std::string& kv : env) envp.push_back(kv.data());
  envp.push_back(nullptr);

  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string exe = "/proc/self/exe";
  std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
  char* argv[] = {exe.data(), filter.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(spawned, 0) << std::strerror(spawned);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);

  std::stringstream childOutput;
  childOutput << std::ifstream(log).rdbuf();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child run failed:\n" << childOutput.str();
  if (!std::filesystem::exists(wav)) {
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << "OpenAL could not open its wave driver on this machine:\n" << childOutput.str();
  }

  const WavLevels w = ReadWav(wav);
  ASSERT_TRUE(w.ok) << w.error;
  EXPECT_GT(w.channels, 0);
  EXPECT_GT(w.sampleRate, 0);
  EXPECT_GT(w.frames, static_cast<size_t>(w.sampleRate) / 4);  // at least the 0.35 s beep, give or take
  EXPECT_GT(w.rms, 0.02) << "the mix is silent";
  EXPECT_GT(w.peak, 0.2);
  EXPECT_LE(w.peak, 1.0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace fl
