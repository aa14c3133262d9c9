/*
 * Draws the developer windows, frame statistics and an object tree with an inspector, using Dear
 * ImGui and a small OpenGL ES 3 backend. OnRender() updates the smoothed timings and the F1
 * toggle, builds the GL objects and the ImGui context once a renderer is usable, then feeds in
 * size, time and mouse, lays out the windows and passes the result to RenderDrawData(). The State
 * behind `s_` holds those resources and the selected object, which the tree sets and the inspector
 * reads. A build without Dear ImGui only logs one warning.
 */
#include "engine/render/DevOverlay.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/FrameTimer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"

#ifdef FLAGLINE_HAVE_IMGUI
#include <imgui.h>
#endif

namespace fl {

#ifdef FLAGLINE_HAVE_IMGUI

namespace {

// Maps display coordinates to clip space: on a 400 x 800 screen the point (100, 200) becomes
// (-0.5, 0.5). The three locations must match the attribute pointers set in OnRender().
const char* const kOverlayVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  // Dear ImGui works top-left down; GL bottom-left up.
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Glyphs and plain shapes share this shader, because ImGui points the UVs of untextured shapes at
// a white spot in the font atlas.
const char* const kOverlayFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

}  // namespace

// Everything the overlay creates on first use. The GL names start at 0, so a State dropped early,
// when the shader fails to build, deletes nothing it never made. Destroying a filled one needs the
// GL context to be current.
struct DevOverlay::State {
  ImGuiContext* context = nullptr;
  Ref<GameObject> selected;
  ShaderProgram program;
  int screenUniform = -1;
  GLuint vao = 0, vbo = 0, ibo = 0, font = 0;

  ~State() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
    if (font) glDeleteTextures(1, &font);
    if (context) ImGui::DestroyContext(context);
  }
};

DevOverlay::DevOverlay() = default;
// Defined here, where State is a complete type, because destroying `s_` deletes it.
DevOverlay::~DevOverlay() = default;

// True once OnRender() has built everything, even while the overlay is hidden.
bool DevOverlay::ready() const { return s_ != nullptr; }

namespace {

// Uploads each ImGui draw list and issues its commands to the default framebuffer; `fb` is the
// size in pixels. Blending and scissoring are switched off at the end, but the framebuffer,
// viewport, blend function, culling and depth test stay as set here, so whatever draws next must
// set its own.
void RenderDrawData(const ImDrawData* data, const ShaderProgram& program, int screenUniform, GLuint vao, GLuint vbo,
                    GLuint ibo, Vector2Int fb) {
  if (!data || data->CmdListsCount == 0) return;
  const ImVec2 scale = data->FramebufferScale;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, fb.x, fb.y);
  glEnable(GL_BLEND);
  // Alpha gets its own factors so that an opaque target stays opaque: source 0.5 over 1 gives 0.5
  // + 1 * 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  program.Use();
  glUniform2f(screenUniform, data->DisplaySize.x, data->DisplaySize.y);
  // The array remembers the attribute layout and the buffer it reads. Refilling that same buffer
  // for each list keeps the pointers valid.
  glBindVertexArray(vao);
  glActiveTexture(GL_TEXTURE0);
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size * sizeof(ImDrawVert)),
                 list->VtxBuffer.Data, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size * sizeof(ImDrawIdx)),
                 list->IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) continue;  // the overlay adds none
      // Clip rectangles come in display units; subtracting the display origin and scaling turns
      // them into framebuffer pixels.
      const float x0 = (cmd.ClipRect.x - data->DisplayPos.x) * scale.x;
      const float y0 = (cmd.ClipRect.y - data->DisplayPos.y) * scale.y;
      const float x1 = (cmd.ClipRect.z - data->DisplayPos.x) * scale.x;
      const float y1 = (cmd.ClipRect.w - data->DisplayPos.y) * scale.y;
      // Nothing would be visible, and a negative size is an error for glScissor.
      if (x1 <= x0 || y1 <= y0) continue;
      // The scissor box is measured from the bottom: with fb.y = 800, y0 = 100 and y1 = 300 it
      // starts at 500 and is 200 high.
      glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(fb.y) - y1),
                static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
      // IdxOffset counts indices, the call wants bytes. VtxOffset is not applied: ImGui keeps it
      // at 0 unless the backend announces support for it, which OnRender() does not, so setting
      // that flag would need a change here.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                     sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<size_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)));
    }
  }
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

// One object and, when its branch is open, its children. Clicking a row selects
// the object for the inspector. Returns the rows shown.
int HierarchyNode(GameObject* go, Ref<GameObject>& selected) {
  // Rows share the labels "node" and "##active"; the object's id on the ID stack keeps their
  // widgets apart.
  ImGui::PushID(static_cast<int>(go->id()));
  Transform* t = go->transform();
  const bool leaf = t->childCount() == 0;
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  // A leaf pushes no tree level, so TreePop() below must run for open non-leaves only.
  if (leaf) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
  if (selected.get() == go) flags |= ImGuiTreeNodeFlags_Selected;
  if (!go->activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
  // The fixed "node" label keeps a branch open when its object is renamed, and "%s" keeps a
  // percent sign in a name from being read as a format.
  const bool open = ImGui::TreeNodeEx("node", flags, "%s", go->name().c_str());
  if (!go->activeInHierarchy()) ImGui::PopStyleColor();
  // Refers to the last item submitted, so it must stay ahead of the checkbox. SetActive() in turn
  // comes after the colour is popped, or the push and the pop could see different states.
  if (ImGui::IsItemClicked()) selected = go;
  ImGui::SameLine();
  bool active = go->activeSelf();
  if (ImGui::Checkbox("##active", &active)) go->SetActive(active);
  ImGui::SameLine();
  ImGui::TextDisabled("%s  layer %d", go->tag().c_str(), go->layer());
  // Counts this row; an open object with two leaf children returns 3, a closed one 1.
  int rows = 1;
  if (open && !leaf) {
    for (Transform* child : t->children()) rows += HierarchyNode(child->gameObject(), selected);
    ImGui::TreePop();
  }
  ImGui::PopID();
  return rows;
}

void Inspector(GameObject* go) {
  if (!go) {
    ImGui::TextDisabled("click an object to inspect it");
    return;
  }
  const Transform* t = go->transform();
  // + 0.0f turns -0 into 0 for display.
  const Vector3 p = t->localPosition(), e = t->localEulerAngles(), s = t->localScale(), w = t->position();
  ImGui::Text("%s  %s  tag %s  layer %d", go->name().c_str(), go->activeInHierarchy() ? "active" : "inactive",
              go->tag().c_str(), go->layer());
  ImGui::Text("local pos %.2f %.2f %.2f", p.x + 0.0f, p.y + 0.0f, p.z + 0.0f);
  ImGui::Text("local rot %.1f %.1f %.1f", e.x + 0.0f, e.y + 0.0f, e.z + 0.0f);
  ImGui::Text("scale     %.2f %.2f %.2f", s.x + 0.0f, s.y + 0.0f, s.z + 0.0f);
  ImGui::Text("world pos %.2f %.2f %.2f", w.x + 0.0f, w.y + 0.0f, w.z + 0.0f);
  ImGui::Text("components %d", static_cast<int>(go->components().size()));
}

}  // namespace

void DevOverlay::OnRender() {
  // The processor's work on the last frame, not the interval between frames: a
  // paced frame that waits for the display would always read 16.7 ms.
  const FrameTimer* timer = Engine::Get().FindModule<FrameTimer>();
  const bool timed = timer && timer->frames() > 0;
  if (timed) {
    const FrameCost& c = timer->last();
    // Moving average with a tenth of weight on the new sample. The first is taken whole: 10 ms
    // gives 10, then 20 ms gives 9 + 2 = 11.
    auto smooth = [](float& avg, double ms) {
      avg = avg <= 0 ? static_cast<float>(ms) : avg * 0.9f + static_cast<float>(ms) * 0.1f;
    };
    smooth(smoothedWorkMs_, c.workMs);
    smooth(smoothedSimulationMs_, c.simulationMs);
    smooth(smoothedRenderMs_, c.renderMs);
  }
  // Read ahead of the early returns, so that the key can also bring a hidden overlay back.
  if (Input::GetKeyDown(KeyCode::F1)) visible = !visible;

  Renderer* renderer = Engine::Get().FindModule<Renderer>();
  if (!renderer || !renderer->ok()) {
    if (!warned_) Log::Warning("DevOverlay: no renderer, nothing to show");
    warned_ = true;
    return;
  }
  if (!s_) {
    // Filled as a local and moved into `s_` at the end, so a failed shader build leaves `s_` null
    // and the next frame tries again.
    auto s = std::make_unique<State>();
    if (!s->program.Build("dev overlay", kOverlayVertex, kOverlayFragment)) return;
    s->screenUniform = s->program.Uniform("uScreen");
    // glUniform1i acts on the program in use, so Use() comes first. Unit 0 matches the GL_TEXTURE0
    // chosen when drawing.
    s->program.Use();
    glUniform1i(s->program.Uniform("uTexture"), 0);
    s->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(s->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no layout file in the working directory
    io.BackendRendererName = "flagline-gles3";
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Alpha = 0.92f;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    glGenTextures(1, &s->font);
    glBindTexture(GL_TEXTURE_2D, s->font);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // ImGui copies this id into its draw commands, where RenderDrawData() turns it back into the
    // texture name.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(s->font)));
    glGenVertexArrays(1, &s->vao);
    glGenBuffers(1, &s->vbo);
    glGenBuffers(1, &s->ibo);
    glBindVertexArray(s->vao);
    // glVertexAttribPointer records the buffer bound at that moment, so the vertex buffer must be
    // bound before the pointers are set.
    glBindBuffer(GL_ARRAY_BUFFER, s->vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->ibo);
    const GLsizei stride = sizeof(ImDrawVert);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Colours are four bytes, normalised for the shader: 255 arrives as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    s_ = std::move(s);
  }
  if (!visible) return;

  ImGui::SetCurrentContext(s_->context);
  ImGuiIO& io = ImGui::GetIO();
  const Vector2Int fb = renderer->drawableSize();
  Vector2 screen = Input::screenSize();
  // Without a reported screen size the drawable size stands in, giving a scale of 1. Otherwise a
  // 1200-pixel drawable on a 400-unit screen gives 3.
  if (screen.x <= 0 || screen.y <= 0) screen = {static_cast<float>(fb.x), static_cast<float>(fb.y)};
  io.DisplaySize = ImVec2(screen.x, screen.y);
  io.DisplayFramebufferScale = ImVec2(static_cast<float>(fb.x) / screen.x, static_cast<float>(fb.y) / screen.y);
  // ImGui requires a time step above zero, so a frame without one counts as 1/60 s.
  io.DeltaTime = Time::unscaledDeltaTime > 0 ? Time::unscaledDeltaTime : 1.0f / 60.0f;
  const Vector2 mouse = Input::mousePosition();
  // Input measures y from the bottom, ImGui from the top: 700 on an 800-high screen becomes 100.
  io.MousePos = ImVec2(mouse.x, screen.y - mouse.y);
  io.MouseDown[0] = Input::GetMouseButton(0);

  ImGui::NewFrame();
  const RenderStats& st = renderer->stats();
  // Applies on first appearance only, so a window can be dragged afterwards. With no layout file,
  // the next run starts here again.
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(screen.x * 0.6f, 0), ImGuiCond_FirstUseEver);
  ImGui::Begin("Stats");
  if (timed) {
    ImGui::Text("work %.2f ms (simulation %.2f, render %.2f)", smoothedWorkMs_, smoothedSimulationMs_,
                smoothedRenderMs_);
  } else {
    ImGui::Text("work: not measured");
  }
  ImGui::Text("draw calls %d (shadow %d, opaque %d, transparent %d, 2D %d)", st.drawCalls, st.shadowDrawCalls,
              st.opaqueDrawCalls, st.transparentDrawCalls, st.drawCalls2D);
  ImGui::Text("triangles %d  instances %d  culled %d", st.triangles, st.instances, st.culled);
  ImGui::Text("particles %d  2D quads %d", st.particles, st.quads2D);
  ImGui::Text("objects %d", static_cast<int>(AllGameObjects().size()));
  // Writes straight into the game's time scale. The overlay's own step uses the unscaled time, so
  // the slider still responds at 0.
  ImGui::SliderFloat("time scale", &Time::timeScale, 0.0f, 4.0f, "%.2f");
  ImGui::End();

  ImGui::SetNextWindowPos(ImVec2(8, screen.y * 0.3f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(screen.x * 0.8f, screen.y * 0.45f), ImGuiCond_FirstUseEver);
  ImGui::Begin("Hierarchy");
  // Drawn ahead of the tree, so a click on a row shows up here one frame later.
  Inspector(s_->selected.get());
  ImGui::Separator();
  ImGui::BeginChild("tree");
  int rows = 0;
  // Starts from the roots only; HierarchyNode() reaches the children, which would otherwise be
  // listed twice.
  for (GameObject* go : AllGameObjects())
    if (!go->transform()->parent()) rows += HierarchyNode(go, s_->selected);
  shownRows_ = rows;
  ImGui::EndChild();
  ImGui::End();

  ImGui::Render();
  // The draw data belongs to ImGui and holds until the next NewFrame(), so it is drawn at once.
  RenderDrawData(ImGui::GetDrawData(), s_->program, s_->screenUniform, s_->vao, s_->vbo, s_->ibo, fb);
}

#else  // no Dear ImGui in this build

// Left empty, but still defined so that the destructor can delete through `s_`.
struct DevOverlay::State {};
DevOverlay::DevOverlay() = default;
DevOverlay::~DevOverlay() = default;
bool DevOverlay::ready() const { return false; }

void DevOverlay::OnRender() {
  if (!warned_) Log::Warning("DevOverlay: this build has no Dear ImGui; the overlay is off");
  warned_ = true;
}

#endif

}  // namespace fl
