/*
 * Plays a script through the replay program in a child shell and hands back what the run left
 * behind. RunReplay makes a temporary folder, builds one command line from the options, runs it to
 * its end, then loads the trace, stderr and stdout from that folder and removes it. TurretScript
 * only builds text that can be passed in as the script.
 */
#include "support/replay.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/test_support.h"

ReplayRun RunReplay(const std::string &script, const ReplayOptions &options) {
  ReplayRun run;
  std::string folder = MakeTempFolder();
  std::string scriptPath = folder + "/script.txt";
  std::string tracePath = folder + "/trace.jsonl";
  std::string errorPath = folder + "/stderr.txt";
  std::string outputPath = folder + "/stdout.txt";
  // The unnamed stream closes at the end of this statement, so the script is on disk before the
  // program starts.
  std::ofstream(scriptPath) << script;

  std::string home = options.home.empty() ? folder + "/home" : options.home;
  std::string program = options.program.empty() ? BuildPath("quilbara-replay") : options.program;
  std::ostringstream command;
  // The shell's limit counts KiB, so 512 MB becomes 524288; it binds the child shell and what that
  // starts, not the test itself.
  if (options.memoryLimitMb > 0) command << "ulimit -v " << options.memoryLimitMb * 1024 << " && ";
  if (options.timeoutSeconds > 0) command << "timeout -k 5 " << options.timeoutSeconds << " ";
  if (options.noHome) command << "env -u HOME -u XDG_CONFIG_HOME ";
  if (!options.watch.empty()) {
    command << "'" << program << "' --watch '" << options.watch << "' --trace '" << tracePath
            << "'";
  } else {
    command << "'" << program << "' --script '" << scriptPath << "' --trace '" << tracePath << "'";
    if (!options.noHome) command << " --home '" << home << "'";
    if (options.frames > 0) command << " --frames " << options.frames;
  }
  if (options.opsFrom >= 0) command << " --ops " << options.opsFrom << ":" << options.opsTo;
  command << " 2>'" << errorPath << "' >'" << outputPath << "'";

  int status = std::system(command.str().c_str());
  // A shell that could not be started or died by a signal leaves exitStatus at -1.
  if (status != -1 && WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);

  std::ifstream trace(tracePath);
  std::string line;
  while (std::getline(trace, line)) {
    if (line.empty()) continue;
    if (options.keepLines)
      run.lines.push_back(line);
    else
      run.frames.push_back(nlohmann::json::parse(line));
  }
  std::ifstream errors(errorPath);
  run.errors.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
  std::ifstream output(outputPath);
  run.output.assign(std::istreambuf_iterator<char>(output), std::istreambuf_iterator<char>());
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return run;
}

std::string TurretScript(int from, int to) {
  static const char *const kHeadings[8][2] = {
      {"Up", nullptr},   {"Up", "Right"},  {"Right", nullptr}, {"Down", "Right"},
      {"Down", nullptr}, {"Down", "Left"}, {"Left", nullptr},  {"Up", "Left"}};
  std::string script = std::to_string(from) + " down Space\n";
  // From 0 to 100 the turns begin at frames 20, 45, 70 and 95, each key held for two frames. `to`
  // bounds only where a turn begins, so the last release can fall after it.
  for (int frame = from + 20, i = 0; frame < to; frame += 25, i++) {
    for (const char *key : kHeadings[i % 8]) {
      if (!key) continue;
      script += std::to_string(frame) + " down " + key + "\n";
      script += std::to_string(frame + 2) + " up " + key + "\n";
    }
  }
  return script;
}
