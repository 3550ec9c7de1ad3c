/*
 * Passes recorded requests to a Python process through a tab-separated file and reads its timings
 * back over a pipe, two numbers per tick.
 */
#include "python_client.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace qtf::race {

std::string write_script_file(const std::vector<sim::RecordedRequest>& script) {
  const std::string path = "/tmp/qtf_race_script_" + std::to_string(getpid()) + ".txt";
  // Hex keeps a tab or line break inside the headers or body from splitting the row: CR LF becomes
  // "0d0a".
  const auto hex = [](const std::string& bytes) {
    std::string out;
    char pair[3];
    // The unsigned type matters: as a negative char, byte 0xE6 would widen to ffffffe6 and be cut
    // to "ff" in the three-character buffer.
    for (unsigned char byte : bytes) {
      std::snprintf(pair, sizeof pair, "%02x", byte);
      out += pair;
    }
    return out;
  };
  std::ofstream file(path);
  for (const sim::RecordedRequest& request : script) {
    std::string headers;
    for (const std::string& line : request.header_lines) headers += line + "\r\n";
    file << request.method() << '\t' << request.target() << '\t' << hex(headers) << '\t' << hex(request.body)
         << '\n';
  }
  return path;
}

std::vector<PythonTick> python_ticks(PythonClient client, const std::string& site_address,
                                     const std::string& script_file, int ticks, double pause_seconds) {
  const char* script = client == PythonClient::kRequests ? "/requests_tick.py " : "/http_client_tick.py ";
  std::string command = "/usr/bin/python3 " QTF_RACE_SOURCE_DIR + std::string(script) + site_address + " " +
                        script_file + " " + std::to_string(ticks);
  if (client == PythonClient::kRequests) command += " " + std::to_string(pause_seconds);
  std::vector<PythonTick> times;
  FILE* output = popen(command.c_str(), "r");
  if (output == nullptr) return times;
  PythonTick tick;
  while (std::fscanf(output, "%lf %lf", &tick.seconds, &tick.hall_seconds) == 2) times.push_back(tick);
  // A non-zero exit status discards even the ticks already read, so callers never mistake a run
  // that failed midway for a short one.
  if (pclose(output) != 0) times.clear();
  return times;
}

}  // namespace qtf::race
