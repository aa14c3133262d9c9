#pragma once
// A linked GLSL ES 3.00 program. Build compiles and links and, on failure, logs
// the stage, the program's name and the driver's message.
#include <cstdint>
#include <string>

namespace fl {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource);
  bool ok() const { return program_ != 0; }
  uint32_t id() const { return program_; }
  // -1 when the uniform does not exist (or was optimised away).
  int Uniform(const char* uniformName) const;
  void Use() const;
  // The driver's message of the last failed Build, empty after a good one.
  const std::string& error() const { return error_; }

 private:
  uint32_t program_ = 0;
  std::string error_;
};

}  // namespace fl
