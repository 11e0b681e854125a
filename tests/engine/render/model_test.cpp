// Models read from glTF files (what the writer makes, what the game ships, and broken files), their
// animator-driven limbs, and text layout: plain maths, no GL.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/io/asset_database.h"
#include "engine/platform/display.h"
#include "engine/render/font.h"
#include "engine/render/mesh_data.h"
#include "engine/render/model.h"
#include "support/app_fixture.h"
#include "tools/glb/glb_writer.h"

namespace {

using engine::Matrix4;
using engine::Vector3;

// Takes the characters as they are, with no terminating zero, so that text files and binary ones
// go through the same writeBytes.
std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// The folders are made first because an ofstream does not create them. Binary mode keeps newline
// bytes unchanged on Windows. The stream is a temporary, so it is flushed and closed at the end of
// the statement and the file can be read back at once. An empty vector leaves an empty file.
void writeBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A cube in one node, a tinted material with a texture, and a moving child node.
indigo::glb::File cubeFile(std::vector<uint8_t> png) {
    indigo::glb::File f;
    indigo::glb::Material m;
    m.name = "cloth";
    m.tint = engine::Color{0.5f, 0.5f, 0.5f, 1};
    m.emission = {0.1f, 0, 0, 0};
    // The material names its picture by index into pngImages, with -1 for none. An empty png
    // therefore gives a tinted material without a texture. This must be settled before the bytes
    // are moved away below.
    m.image = png.empty() ? -1 : 0;
    f.materials.push_back(m);
    if (!png.empty()) f.pngImages.push_back(std::move(png));
    f.meshes.push_back({"cube", {{engine::makePrimitive("cube"), 0}}});
    // Body stands at y = 1 and lists node 1 as its child; both nodes draw mesh 0. Only Body is a
    // root, so the wheel is reached through its parent alone and its offset of 0.5 on x is
    // relative to it.
    f.nodes.push_back({"Body", {0, 1, 0}, 0, {1}});
    f.nodes.push_back({"Wheel.001", {0.5f, 0, 0}, 0, {}});
    f.roots = {0};
    return f;
}

std::vector<uint8_t> png2x1() {
    // Two RGBA pixels, red and then green. Bytes 0 and 5 are the 255s that tell them apart, and
    // the round trip below looks at exactly these.
    auto bytes = engine::encodePng(2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
    EXPECT_FALSE(bytes.empty());
    return bytes;
}

// Gives the tests that read and write files the directory dir from the base class; the tests on
// shipped models do without it.
class ModelFileTest : public testsupport::TempDirTest {
protected:
    ModelFileTest() : TempDirTest("model") {}
};

// Writes the cube with the project's own writer and reads it back, comparing hierarchy, geometry,
// picture, material and pose with what went in. The ASSERTs on counts come before any indexing.
TEST_F(ModelFileTest, WhatTheWriterWritesReadsBackInTheWorldsCoordinates) {
    writeBytes(dir / "cube.glb", indigo::glb::write(cubeFile(png2x1())));
    std::string error;
    auto model = engine::readModelFile(dir / "cube.glb", error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->nodes.size(), 2u);
    EXPECT_EQ(model->nodes[1].parent, 0);
    EXPECT_EQ(model->nodes[1].motion, engine::NodeMotion::Wheel) << "motion by the node's name";
    // Mirroring only flips a sign, which loses no precision, so this and the vertex comparisons
    // below can be exact.
    EXPECT_EQ(model->nodes[1].position.x, 0.5f) << "x is mirrored on the way out and back";
    engine::MeshData cube = engine::makePrimitive("cube");
    const engine::MeshData& read = model->meshes[0].primitives[0].mesh;
    ASSERT_EQ(read.vertices.size(), cube.vertices.size());
    // Mirroring one axis turns a triangle inside out unless its index order is turned as well.
    // Comparing the whole index list, order included, catches a reader and writer that disagree
    // about this.
    ASSERT_EQ(read.indices, cube.indices) << "triangles keep their winding";
    for (size_t i = 0; i < cube.vertices.size(); ++i) {
        EXPECT_EQ(read.vertices[i].position, cube.vertices[i].position);
        EXPECT_EQ(read.vertices[i].normal, cube.vertices[i].normal);
        EXPECT_EQ(read.vertices[i].uv, cube.vertices[i].uv);
    }
    EXPECT_TRUE(read.hasUv);
    ASSERT_EQ(model->images.size(), 1u);
    EXPECT_EQ(model->images[0].width, 2);
    EXPECT_EQ(model->images[0].rgba[0], 255);
    EXPECT_EQ(model->images[0].rgba[5], 255);
    const engine::ModelMaterial& m = model->materials[0];
    EXPECT_EQ(m.image, 0);
    ASSERT_TRUE(m.tint);
    EXPECT_EQ(*m.tint, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    // The tint of 0.5 is exact in binary and is compared exactly above; 0.1 is not, so the
    // emission gets a tolerance.
    EXPECT_NEAR(m.emission.r, 0.1f, 1e-6);
    std::vector<Matrix4> pose;
    engine::poseModel(*model, "", 0, pose);
    // The wheel's origin lands at its own offset plus that of Body: (0.5, 0, 0) + (0, 1, 0) =
    // (0.5, 1, 0).
    EXPECT_EQ(pose[1].multiplyPoint({}), (Vector3{0.5f, 1, 0})) << "a child stands in its parent";
}

TEST_F(ModelFileTest, AQuantisedFileReadsAsTheFloatOne) {
    // A sphere: normals and texture coordinates of every direction and value, not only the cube's.
    indigo::glb::File f;
    // The -1 means the mesh has no material, and this file has none to name.
    f.meshes.push_back({"ball", {{engine::makePrimitive("sphere"), -1}}});
    f.nodes.push_back({"Body", {}, 0, {}});
    f.roots = {0};
    writeBytes(dir / "float.glb", indigo::glb::write(f));
    // The same contents are written a second time with only this flag changed, so every difference
    // in size or values comes from the quantising.
    f.quantised = true;
    const std::vector<uint8_t> small = indigo::glb::write(f);
    writeBytes(dir / "small.glb", small);
    // Whole-number form of "below 90 percent": a float file of 1000 bytes needs a small one under
    // 900.
    EXPECT_LT(small.size() * 10, std::filesystem::file_size(dir / "float.glb") * 9) << "a tenth less at least";
    std::string error;
    auto full = engine::readModelFile(dir / "float.glb", error);
    ASSERT_TRUE(full) << error;
    auto quantised = engine::readModelFile(dir / "small.glb", error);
    ASSERT_TRUE(quantised) << error;
    const engine::MeshData& a = full->meshes[0].primitives[0].mesh;
    const engine::MeshData& b = quantised->meshes[0].primitives[0].mesh;
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    EXPECT_EQ(a.indices, b.indices);
    EXPECT_TRUE(b.hasUv);
    for (size_t i = 0; i < a.vertices.size(); ++i) {
        const engine::MeshVertex &x = a.vertices[i], &y = b.vertices[i];
        EXPECT_EQ(x.position, y.position) << "positions stay floats";
        EXPECT_NEAR(y.normal.length(), 1.0f, 1e-5f);
        // For unit vectors the dot product is the cosine of the angle between them, and 0.9999 is
        // about 0.8 degrees. The length is checked first, since a normal that is too long could
        // otherwise hide a wrong direction.
        EXPECT_GT(x.normal.x * y.normal.x + x.normal.y * y.normal.y + x.normal.z * y.normal.z, 0.9999f) << "within a degree, vertex " << i;
        // Much finer than the 1/255 steps of a byte, so texture coordinates stored in 8 bits would
        // not pass.
        EXPECT_NEAR(x.uv.x, y.uv.x, 1e-5f);
        EXPECT_NEAR(x.uv.y, y.uv.y, 1e-5f);
    }
}

TEST_F(ModelFileTest, BrokenFilesGiveAnErrorNamingTheFileNeverACrash) {
    const std::vector<uint8_t> good = indigo::glb::write(cubeFile(png2x1()));
    // The good file's JSON, to break a field of.
    auto json = [&] {
        uint32_t len;
        // A binary glTF file has a 12-byte header, then the JSON chunk's length, its 4-byte type,
        // and the JSON itself from byte 20. The length is copied out with memcpy because the byte
        // buffer promises no alignment for a uint32_t.
        std::memcpy(&len, good.data() + 12, 4);
        return nlohmann::json::parse(std::string(good.begin() + 20, good.begin() + 20 + len));
    };
    // Makes a text glTF file from the good one with a single edit. The JSON is parsed anew on each
    // call, so no case carries the damage of another. A text file has no binary chunk, so its
    // buffer has to name cube.bin; this is set before the edit, which lets a case point it
    // elsewhere.
    auto gltf = [&](auto edit) {
        nlohmann::json j = json();
        j["buffers"][0]["uri"] = "cube.bin";
        edit(j);
        return bytesOf(j.dump());
    };
    // The binary chunk of the good file, for the text files to name.
    uint32_t jsonLen;
    std::memcpy(&jsonLen, good.data() + 12, 4);
    // The extra 8 bytes skip the length and type of the binary chunk, so cube.bin holds only the
    // payload. It has to be on disk before the cases are read, or each text case would fail on its
    // missing buffer instead of on its own edit.
    writeBytes(dir / "cube.bin", std::vector<uint8_t>(good.begin() + 20 + jsonLen + 8, good.end()));
    // The name serves both as the file to write and as text the error must contain; expect is a
    // further piece of the message that tells this failure from the others.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* expect;
    };
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    // An image that claims to be a PNG but is not one: the first bytes of the embedded picture changed.
    std::vector<uint8_t> notPng = good;
    {
        nlohmann::json j = json();
        size_t view = j["images"][0]["bufferView"];
        // A buffer view's offset counts from the start of the binary payload, so the JSON and both
        // chunk headers are added to find the picture's first byte in the whole file.
        size_t at = 20 + jsonLen + 8 + static_cast<size_t>(j["bufferViews"][view]["byteOffset"]);
        // Overwrites 6 bytes in place. The file keeps its length and all its offsets, so the
        // container still reads and only the picture's signature is wrong.
        std::memcpy(notPng.data() + at, "GIF89a", 6);
    }
    // Apart from the damaged files at the top, each row breaks one reference or one declared
    // property. Indices such as material 7 or mesh 3 lie past the end, as the good file has one of
    // each. In the cycle row the wheel, a child of Body, gets Body (node 0) as its own child, so a
    // walk from the root would come back to where it began.
    const Case cases[] = {
        {"truncated.glb", truncated, "not a readable glTF file"},
        {"empty.glb", {}, "not a readable glTF file"},
        {"garbage.gltf", bytesOf("{\"asset\": "), "not a readable glTF file"},
        {"no-buffer.gltf", gltf([](nlohmann::json& j) { j["buffers"][0]["uri"] = "gone.bin"; }), "gone.bin"},
        {"not-png.glb", notPng, "not a PNG"},
        {"index.gltf", gltf([](nlohmann::json& j) { j["meshes"][0]["primitives"][0]["indices"] = 99; }), "indices"},
        {"view.gltf", gltf([](nlohmann::json& j) { j["accessors"][0]["count"] = 100000; }), "runs past the end"},
        {"vertex.gltf", gltf([](nlohmann::json& j) {
             // All three accessors are cut to the same count, so they still agree with each other
             // and the indices past the fourth vertex are what fails.
             j["accessors"][0]["count"] = 4;  // fewer vertices than the indices name
             j["accessors"][1]["count"] = 4;
             j["accessors"][2]["count"] = 4;
         }), "out of range"},
        {"material.gltf", gltf([](nlohmann::json& j) { j["meshes"][0]["primitives"][0]["material"] = 7; }), "material 7"},
        {"mesh.gltf", gltf([](nlohmann::json& j) { j["nodes"][1]["mesh"] = 3; }), "mesh 3"},
        {"cycle.gltf", gltf([](nlohmann::json& j) { j["nodes"][1]["children"] = {0}; }), "reached twice"},
        {"texture.gltf", gltf([](nlohmann::json& j) { j["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"]["index"] = 5; }),
         "texture 5"},
        {"lines.gltf", gltf([](nlohmann::json& j) { j["meshes"][0]["primitives"][0]["mode"] = 1; }), "not made of triangles"},
        {"compressed.gltf", gltf([](nlohmann::json& j) { j["extensionsRequired"] = {"EXT_meshopt_compression"}; }),
         "needs the glTF extension EXT_meshopt_compression"},
        {"integers.gltf", gltf([](nlohmann::json& j) { j["accessors"][1]["componentType"] = 5120; }), "not normalized"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir / c.name, c.bytes);
        // A new string for each case, so a message left from the one before cannot satisfy the
        // checks.
        std::string error;
        EXPECT_FALSE(engine::readModelFile(dir / c.name, error));
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(engine::readModelFile(dir / "missing.glb", error));
    EXPECT_NE(error.find("missing.glb: cannot be read"), std::string::npos) << error;
    // The text form with the good buffer and the image referenced as a file beside it reads.
    writeBytes(dir / "two.png", png2x1());
    // Replaces the whole image entry, so its old bufferView goes and the uri is the only source
    // left. The double braces make a JSON object with one key; single ones would make an array of
    // two strings.
    writeBytes(dir / "referenced.gltf", gltf([](nlohmann::json& j) {
                   j["images"][0] = {{"uri", "two.png"}};
               }));
    // Shows that the gltf helper itself makes readable files, so the failures above come from the
    // edits. Both cube.bin and two.png are found beside the file that names them.
    auto model = engine::readModelFile(dir / "referenced.gltf", error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->images.size(), 1u);
    EXPECT_EQ(model->images[0].width, 2);
}

// The shipped models, read as the game reads them.
std::shared_ptr<engine::Model> shipped(const std::string& name) {
    // A failed read is recorded here with the reader's message and null is returned, so callers
    // must ASSERT on the result before using it.
    std::string error;
    auto m = engine::readModelFile(std::filesystem::path(INDIGO_SOURCE_ASSETS) / "models" / (name + ".glb"), error);
    EXPECT_TRUE(m) << error;
    return m;
}

TEST(ShippedModels, EveryModelHasMeshesWithTextureCoordinates) {
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(INDIGO_SOURCE_ASSETS) / "models")) {
        SCOPED_TRACE(e.path().string());
        ++files;
        // Only the stem is passed on and shipped adds .glb again, so every entry of the folder
        // must have a .glb model of that name.
        auto m = shipped(e.path().stem().string());
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->hasMesh());
        EXPECT_FALSE(m->meshWithoutUv());
    }
    // Without a lower bound the loop would pass on an empty folder, having checked nothing.
    EXPECT_GE(files, 16);
}

TEST(ShippedModels, JeansLegsSwingInOppositePhaseWhileRunningAndHangOtherwise) {
    auto jeans = shipped("jeans");
    ASSERT_TRUE(jeans);
    // The node count stands for "not found", and the ASSERTs after the loop turn a renamed or
    // missing node into a failure instead of a read past the end.
    size_t a = jeans->nodes.size(), b = jeans->nodes.size(), body = jeans->nodes.size();
    for (size_t i = 0; i < jeans->nodes.size(); ++i) {
        if (jeans->nodes[i].name == "LegA") a = i;
        if (jeans->nodes[i].name == "LegB") b = i;
        if (jeans->nodes[i].name == "Body") body = i;
    }
    ASSERT_LT(a, jeans->nodes.size());
    ASSERT_LT(b, jeans->nodes.size());
    ASSERT_LT(body, jeans->nodes.size());
    std::vector<Matrix4> rest, pose;
    engine::poseModel(*jeans, "", 0, rest);
    // Given in the leg's own space, whose origin is the hip. With a hem 0.6 below the joint, a
    // turn of about 14.5 degrees already moves it by 0.15 along z, the least a running leg must
    // show.
    const Vector3 hem{0, -0.6f, 0};  // the hem of a leg, below its hip joint
    struct Case {
        const char* state;
        float time;
        float minSwing;  // how far the hem moves along z at least
        float maxSwing;
    };
    const float quarter = 1.0f / (4 * 2.4f);
    // The running samples are half of 1/2.4 s apart, at about 0.104 s and 0.3125 s. The empty
    // state allows no movement at all, however late the time.
    const Case cases[] = {{"run", quarter, 0.15f, 1.0f}, {"run", 3 * quarter, 0.15f, 1.0f}, {"default", quarter, 0, 0.06f},
                          {"release", 0.4f, 0, 0.06f}, {"", 5.0f, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " at " + std::to_string(c.time));
        engine::poseModel(*jeans, c.state, c.time, pose);
        float dzA = pose[a].multiplyPoint(hem).z - rest[a].multiplyPoint(hem).z;
        float dzB = pose[b].multiplyPoint(hem).z - rest[b].multiplyPoint(hem).z;
        EXPECT_GE(std::fabs(dzA), c.minSwing);
        EXPECT_LE(std::fabs(dzA), c.maxSwing);
        // Legs that hang may both differ by 0 from rest, and a product of 0 would fail the check
        // for opposite signs, so it applies only where a swing is required.
        if (c.minSwing > 0) {
            EXPECT_LT(dzA * dzB, 0) << "one foot forward, the other back";
        }
        EXPECT_EQ(pose[body].multiplyPoint({}), rest[body].multiplyPoint({})) << "the body does not move";
    }
}

TEST(TextLayout, AlignsInItsRectangleAndWrapsWordsAtItsWidth) {
    const engine::Font& font = engine::Font::ui(engine::AssetDatabase(INDIGO_SOURCE_ASSETS));
    ASSERT_TRUE(font.valid()) << "the font ships under assets/fonts";
    engine::UiLocalRect rect{{-100, -50}, {100, 50}};
    // Grows an inside-out box over the quads, so the first one sets all four sides. Text without
    // glyphs leaves it inside out, which is why the last two checks use only the count.
    auto bounds = [&](std::string_view text, engine::TextAlignment al, float size) {
        std::vector<engine::GlyphQuad> q;
        engine::layoutText(font, text, size, rect, al, q);
        engine::UiLocalRect b{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (auto& g : q) {
            b.min = {std::min(b.min.x, g.min.x), std::min(b.min.y, g.min.y)};
            b.max = {std::max(b.max.x, g.max.x), std::max(b.max.y, g.max.y)};
        }
        return std::pair{b, q.size()};
    };
    auto [ul, n1] = bounds("Hi", engine::TextAlignment::UpperLeft, 20);
    auto [lr, n2] = bounds("Hi", engine::TextAlignment::LowerRight, 20);
    auto [mc, n3] = bounds("Hi", engine::TextAlignment::MiddleCenter, 20);
    EXPECT_EQ(n1, 2u);
    EXPECT_NEAR(ul.min.x, -100, 4);
    EXPECT_GT(ul.max.y, 30);
    EXPECT_NEAR(lr.max.x, 100, 4);
    EXPECT_LT(lr.min.y, -30);
    // Centred text is judged by the middle of its box, which should fall on the rectangle's centre
    // at (0, 0).
    EXPECT_NEAR((mc.min.x + mc.max.x) / 2, 0, 3);
    EXPECT_NEAR((mc.min.y + mc.max.y) / 2, 0, 4);

    auto [oneLine, a] = bounds("money money", engine::TextAlignment::MiddleCenter, 20);
    auto [wrapped, b] = bounds("money money money money money", engine::TextAlignment::MiddleCenter, 20);
    EXPECT_LE(wrapped.max.x - wrapped.min.x, 200) << "long text wraps at the rectangle's width";
    EXPECT_GT(wrapped.max.y - wrapped.min.y, (oneLine.max.y - oneLine.min.y) * 2);
    EXPECT_EQ(bounds("", engine::TextAlignment::MiddleCenter, 20).second, 0u);
    EXPECT_EQ(bounds("x", engine::TextAlignment::MiddleCenter, 0).second, 0u);
}

TEST(TextLayout, BestFitShrinksALabelIntoItsBoxButNotBelowItsSmallestSize) {
    const engine::Font& font = engine::Font::ui(engine::AssetDatabase(INDIGO_SOURCE_ASSETS));
    ASSERT_TRUE(font.valid());
    const engine::UiLocalRect box{{-100, -30}, {100, 30}};  // 200 x 60
    struct Case {
        const char* text;
        bool bestFit;
        float minSize;
        // The expected outcome picks which of the three groups of checks below applies to the
        // label.
        enum { Kept, Shrunk, AtMinimum } expect;
    };
    const Case cases[] = {
        {"123", true, 10, Case::Kept},               // fits at its own size
        {"2147483647", false, 10, Case::Kept},       // too wide, but not asked to fit: overflows
        {"2147483647", true, 10, Case::Shrunk},      // a long number shrinks to the width
        {"Grab jeans and go", true, 10, Case::Shrunk},  // words wrap first; the lines must fit the height
        {"2147483647 2147483647 2147483647", true, 30, Case::AtMinimum},  // cannot fit above 30: stays at 30
    };
    for (const Case& c : cases) {
        engine::Text label;
        label.setText(c.text);
        label.setFontSize(48);
        label.bestFit = c.bestFit;
        label.minFontSize = c.minSize;
        std::vector<engine::GlyphQuad> quads;
        // Returns the font size it settled on and fills quads at that size, so both the number and
        // the drawn result can be checked. The label asks for 48 in a box 60 high, so one line may
        // keep its size while wrapped lines have to shrink.
        const float size = engine::layoutLabel(font, label, box, quads);
        EXPECT_FALSE(quads.empty()) << c.text;
        if (c.expect == Case::Kept) {
            EXPECT_EQ(size, 48) << c.text;
        }
        if (c.expect == Case::AtMinimum) {
            EXPECT_EQ(size, c.minSize) << c.text;
        }
        if (c.expect == Case::Shrunk) {
            EXPECT_LT(size, 48) << c.text;
            EXPECT_TRUE(engine::textFits(font, c.text, size, box)) << c.text;
            // Together with the line above this pins the size to within 3 percent of the largest
            // that fits.
            EXPECT_FALSE(engine::textFits(font, c.text, size * 1.03f, box)) << c.text << ": the largest size that fits";
            engine::UiLocalRect ink{{1e9f, 1e9f}, {-1e9f, -1e9f}};
            for (auto& q : quads) {
                ink.min = {std::min(ink.min.x, q.min.x), std::min(ink.min.y, q.min.y)};
                ink.max = {std::max(ink.max.x, q.max.x), std::max(ink.max.y, q.max.y)};
            }
            EXPECT_GE(ink.min.x, box.min.x - 1) << c.text;
            EXPECT_LE(ink.max.x, box.max.x + 1) << c.text;
            EXPECT_GE(ink.min.y, box.min.y - 1) << c.text;
            EXPECT_LE(ink.max.y, box.max.y + 1) << c.text;
        }
    }
}

// The times are given in seconds, so no clock is read and nothing sleeps. The calls share one
// limiter and must stay in this order, as each wait depends on the beat left by the calls before.
TEST(FrameLimiter, KeepsTheBeatOfTheTargetRate) {
    engine::FrameLimiter l;
    EXPECT_DOUBLE_EQ(l.waitBefore(10.0, 50), 0) << "the first frame waits nothing";
    EXPECT_NEAR(l.waitBefore(10.005, 50), 0.015, 1e-9) << "a quick frame waits for the rest of its 20 ms";
    EXPECT_NEAR(l.waitBefore(10.05, 50), 0, 1e-9) << "a late frame does not wait";
    // The due times run 10.02, 10.04, 10.06. The late frame at 10.05 used up 10.04 without moving
    // the rest, so 10.055 waits 0.005.
    EXPECT_NEAR(l.waitBefore(10.055, 50), 0.005, 1e-9) << "and the beat holds";
    // Almost two seconds late, the limiter drops the old beat and counts from 12.0, so a frame at
    // 12.001 waits until 12.02.
    EXPECT_NEAR(l.waitBefore(12.0, 50), 0, 1e-9) << "far behind: a new beat";
    EXPECT_NEAR(l.waitBefore(12.001, 50), 0.019, 1e-9);
    // A rate of zero or below means no pacing, and it must not reach a division that would give an
    // endless or negative wait.
    EXPECT_EQ(l.waitBefore(13.0, 0), 0) << "no target: unpaced";
    EXPECT_EQ(l.waitBefore(13.0, -1), 0);
}

}  // namespace
