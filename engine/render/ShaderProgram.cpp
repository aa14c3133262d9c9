/*
 * Turns two GLSL sources into one GL program and keeps the driver's message when a stage fails.
 * Build compiles vertex then fragment, links them, and stores the program id only after the link
 * succeeded, so a non-zero program_ is always a usable one. These are plain GL calls, so the
 * context must be current, in the destructor too.
 */
#include "engine/render/ShaderProgram.h"

#include <GLES3/gl3.h>

#include <vector>

#include "engine/core/Log.h"

namespace fl {

namespace {

std::string ShaderLog(GLuint shader) {
  GLint len = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
  // GL counts the terminating zero in the length. With no log, one zero byte remains and the
  // result is an empty string.
  std::vector<char> buf(static_cast<size_t>(len > 1 ? len : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(buf.size()), nullptr, buf.data());
  return buf.data();
}

std::string ProgramLog(GLuint program) {
  GLint len = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
  std::vector<char> buf(static_cast<size_t>(len > 1 ? len : 1), '\0');
  glGetProgramInfoLog(program, static_cast<GLsizei>(buf.size()), nullptr, buf.data());
  return buf.data();
}

GLuint Compile(GLenum stage, const char* source, const std::string& name, std::string& error) {
  GLuint s = glCreateShader(stage);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = GL_FALSE;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = "shader '" + name + "' (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            " stage) failed to compile:\n" + ShaderLog(s);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::Build(const std::string& name, const char* vertexSource, const char* fragmentSource) {
  // The old program goes first, so after a failed rebuild ok() is false and Uniform answers -1.
  if (program_) glDeleteProgram(program_);
  program_ = 0;
  error_.clear();
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name, error_);
  // Skipped when the vertex stage failed, which keeps that stage's message in error_.
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource, name, error_) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    Log::Error("Renderer: " + error_);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // A shader attached to a program is only marked for deletion here; GL frees it together with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = GL_FALSE;
  glGetProgramiv(p, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    error_ = "shader '" + name + "' failed to link:\n" + ProgramLog(p);
    Log::Error("Renderer: " + error_);
    glDeleteProgram(p);
    return false;
  }
  program_ = p;
  return true;
}

int ShaderProgram::Uniform(const char* uniformName) const {
  return program_ ? glGetUniformLocation(program_, uniformName) : -1;
}

void ShaderProgram::Use() const { glUseProgram(program_); }

}  // namespace fl
