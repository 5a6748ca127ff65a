/*
 * Checks that flat outlines, given as points and directed edges, are filled with triangles. Shape
 * builds the input from loops, the triangulator turns it into a list of point indices, three to a
 * triangle, and ExpectTiling proves from areas and edge counts that the result covers the region
 * exactly once. Valid outlines must come back Complete; crossing or open ones come back Partial
 * and are checked by the number of indices alone. The direction of a loop matters throughout,
 * since it tells solid from hole.
 */
#include "engine/slice/CapTriangulator.h"

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::CapEdge;
using engine::CapStatus;
using engine::CapTriangulator;

// Outlines as point loops: outer ones counter-clockwise, holes clockwise.
struct Shape {
    // Holds no two equal points, as AddLoop looks each one up first. Triangles refer to points by
    // their index here.
    std::vector<glm::dvec2> points;
    std::vector<CapEdge> edges;

    // Adds a loop of new points; `shared` lists positions in `points` to reuse instead (touching
    // outlines share points).
    void AddLoop(const std::vector<glm::dvec2>& loop) {
        // Points are matched by exact equality. Two unit squares meeting at (1, 1) thus give 7
        // points and 8 edges, and the triangulator sees a truly shared corner.
        std::vector<uint32_t> ids;
        for (glm::dvec2 p : loop) {
            uint32_t id = static_cast<uint32_t>(points.size());
            for (uint32_t k = 0; k < points.size(); ++k) {
                if (points[k] == p) id = k;
            }
            if (id == points.size()) points.push_back(p);
            ids.push_back(id);
        }
        // The remainder closes the loop: with four ids the last edge runs from the fourth back to
        // the first.
        for (size_t k = 0; k < ids.size(); ++k)
            edges.push_back({ids[k], ids[(k + 1) % ids.size()]});
    }
    // Sums one cross product for each edge and halves it: the unit square gives 0 + 1 + 1 + 0 = 2,
    // so 1. Clockwise holes count as negative, so a 4 by 4 square with a 2 by 2 hole gives 16 - 4
    // = 12 without special handling.
    double Area() const {  // twice the signed area enclosed, from the edges
        double area = 0.0;
        for (const CapEdge& e : edges) {
            area += points[e.from].x * points[e.to].y - points[e.to].x * points[e.from].y;
        }
        return area / 2.0;
    }
};

std::vector<glm::dvec2> Rectangle(double x0, double y0, double x1, double y1, bool hole = false) {
    // Counter-clockwise with y pointing up, given x0 < x1 and y0 < y1; reversing the order makes
    // it a hole.
    std::vector<glm::dvec2> loop = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    if (hole) std::reverse(loop.begin(), loop.end());
    return loop;
}

// A circle-like loop with `count` points of varying radius (float coordinates, as the slicer
// gives).
std::vector<glm::dvec2> Blob(glm::dvec2 centre, double radius, int count, std::mt19937& random,
                             bool hole = false) {
    std::vector<glm::dvec2> loop;
    for (int k = 0; k < count; ++k) {
        double angle = 2.0 * M_PI * k / count;
        // The radius varies from 0.6 to just under 1.0 of the given one, so the outline is jagged
        // but never reaches past it.
        double r = radius * (0.6 + 0.4 * (random() % 1000) / 1000.0);
        // Rounded to float and widened again, which leaves the points slightly off any regular
        // pattern.
        loop.push_back(glm::dvec2(static_cast<float>(centre.x + r * std::cos(angle)),
                                  static_cast<float>(centre.y + r * std::sin(angle))));
    }
    if (hole) std::reverse(loop.begin(), loop.end());
    return loop;
}

// Every triangle is counter-clockwise with positive area; the triangles cover the outlines' area
// exactly; every outline edge is used once in its direction and every other edge twice, once each
// way. Together these mean the triangles tile the region without gaps or overlaps.
void ExpectTiling(const Shape& shape, const std::vector<uint32_t>& triangles,
                  const std::string& what) {
    // A failed ASSERT leaves only this helper; the calling loop goes on with its next shape.
    ASSERT_EQ(triangles.size() % 3, 0u);
    double area = 0.0;
    std::map<std::pair<uint32_t, uint32_t>, int> uses;
    for (size_t i = 0; i < triangles.size(); i += 3) {
        const glm::dvec2 a = shape.points[triangles[i]];
        const glm::dvec2 b = shape.points[triangles[i + 1]];
        const glm::dvec2 c = shape.points[triangles[i + 2]];
        // Twice the signed area: positive for counter-clockwise, zero for three points on a line,
        // so slivers without area are refused as well.
        double twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        ASSERT_GT(twice, 0.0) << what << ": triangle " << i / 3 << " is flipped or degenerate";
        area += twice / 2.0;
        // Edges are counted with their direction, so 0-2 and 2-0 are separate entries.
        for (int k = 0; k < 3; ++k) ++uses[{triangles[i + k], triangles[i + (k + 1) % 3]}];
    }
    EXPECT_NEAR(area, shape.Area(), 1e-9 * std::abs(shape.Area())) << what;
    std::map<std::pair<uint32_t, uint32_t>, int> outline;
    for (const CapEdge& e : shape.edges) ++outline[{e.from, e.to}];
    for (const auto& [edge, count] : uses) {
        ASSERT_EQ(count, 1) << what << ": edge " << edge.first << "-" << edge.second;
        bool onOutline = outline.contains(edge);
        bool reversed = uses.contains({edge.second, edge.first});
        // Exactly one of the two must hold: an edge lies on the outline or has a neighbour running
        // the other way. A square split into 0,1,2 and 0,2,3 has 2-0 and 0-2 as such a pair, and
        // its other four edges on the outline.
        ASSERT_NE(onOutline, reversed) << what << ": edge " << edge.first << "-" << edge.second;
    }
    for (const auto& [edge, count] : outline) {
        ASSERT_TRUE(uses.contains(edge))
            << what << ": outline edge " << edge.first << "-" << edge.second << " unused";
    }
}

TEST(CapTriangulator, TilesOutlinesOfEveryKind) {
    // The fixed seed makes the blobs the same in every run. All blobs draw from this one
    // generator, so adding one earlier in the list changes the shapes of those after it.
    std::mt19937 random(7);
    struct Case {
        std::string name;
        Shape shape;
    };
    std::vector<Case> cases;
    auto add = [&](std::string name, std::vector<std::vector<glm::dvec2>> loops) {
        Shape shape;
        for (const auto& loop : loops) shape.AddLoop(loop);
        cases.push_back({std::move(name), std::move(shape)});
    };
    add("square", {Rectangle(0, 0, 1, 1)});
    add("L shape", {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}});
    add("comb open upward", {{{0, 0},
                              {5, 0},
                              {5, 3},
                              {4, 3},
                              {4, 1},
                              {3, 1},
                              {3, 3},
                              {2, 3},
                              {2, 1},
                              {1, 1},
                              {1, 3},
                              {0, 3}}});
    add("comb open to the right (split and merge points)", {{{0, 0},
                                                             {3, 0},
                                                             {3, 1},
                                                             {1, 1},
                                                             {1, 2},
                                                             {3, 2},
                                                             {3, 3},
                                                             {1, 3},
                                                             {1, 4},
                                                             {3, 4},
                                                             {3, 5},
                                                             {0, 5}}});
    add("square with a hole", {Rectangle(0, 0, 4, 4), Rectangle(1, 1, 3, 3, true)});
    add("square with two holes side by side",
        {Rectangle(0, 0, 6, 3), Rectangle(1, 1, 2, 2, true), Rectangle(4, 1, 5, 2, true)});
    // Nesting alternates direction: solid, hole, solid. The expected area is 36 - 16 + 4 = 24.
    add("island in a hole",
        {Rectangle(0, 0, 6, 6), Rectangle(1, 1, 5, 5, true), Rectangle(2, 2, 4, 4)});
    add("separate outlines", {Rectangle(0, 0, 1, 1), Rectangle(2, 0, 3, 1), Rectangle(0, 2, 1, 3)});
    add("outlines touching at a corner", {Rectangle(0, 0, 1, 1), Rectangle(1, 1, 2, 2)});
    add("outlines touching at a corner, one above the other",
        {{{0, 0}, {1, -1}, {2, 0}, {1, 1}}, {{1, 1}, {2, 2}, {1, 3}, {0, 2}}});
    // The triangle runs clockwise and shares the corner (0, 0), so that one point has two edges in
    // and two out.
    add("hole touching the outline", {Rectangle(0, 0, 4, 4), {{0, 0}, {1, 3}, {3, 1}}});
    // The points in the middle of a side must be used as well: each short edge has to belong to a
    // triangle, so a fill that skipped from corner to corner would fail the outline check.
    add("collinear points on every side",
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}});
    add("collinear points on a slanted side", {{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {0, 3}}});
    add("vertical edges and equal x",
        {{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 3}, {0, 3}, {0, 2}, {0, 1}}});
    add("star", {{{0, 3}, {-1, 1}, {-3, 0}, {-1, -1}, {0, -3}, {1, -1}, {3, 0}, {1, 1}}});
    add("spiral", {{{0, 0},
                    {6, 0},
                    {6, 6},
                    {1, 6},
                    {1, 2},
                    {4, 2},
                    {4, 4},
                    {3, 4},
                    {3, 3},
                    {2, 3},
                    {2, 5},
                    {5, 5},
                    {5, 1},
                    {0, 1}}});
    add("blob with blob holes",
        {Blob({0, 0}, 10, 200, random), Blob({-4, 0}, 2, 50, random, true),
         Blob({4, 0}, 2, 50, random, true), Blob({0, 5}, 1.5, 40, random, true)});
    add("many small outlines", [&] {
        std::vector<std::vector<glm::dvec2>> loops;
        // The blobs stand 3.0 apart and reach less than 1.2 from their centres, so neighbours
        // cannot touch.
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 10; ++j) loops.push_back(Blob({3.0 * i, 3.0 * j}, 1.2, 12, random));
        }
        return loops;
    }());

    // One triangulator serves every case, so anything left over from one shape would spoil the
    // next.
    CapTriangulator triangulator;
    std::vector<uint32_t> triangles;
    for (const Case& c : cases) {
        triangles.clear();
        EXPECT_EQ(triangulator.Triangulate(c.shape.points, c.shape.edges, triangles),
                  CapStatus::Complete)
            << c.name;
        ExpectTiling(c.shape, triangles, c.name);
    }
}

// Bad input must not lose the good parts. Partial reports the trouble, and each closed outline
// that can be filled by itself still is.
TEST(CapTriangulator, CrossingOrOpenOutlinesFillEachClosedOutline) {
    CapTriangulator triangulator;
    std::vector<uint32_t> triangles;

    Shape crossing;
    crossing.AddLoop(Rectangle(0, 0, 2, 2));
    crossing.AddLoop(Rectangle(1, 1, 3, 3));
    EXPECT_EQ(triangulator.Triangulate(crossing.points, crossing.edges, triangles),
              CapStatus::Partial);
    // Four triangles, two for each square, so the overlap between (1, 1) and (2, 2) is covered
    // twice. ExpectTiling would reject that and is not used here.
    EXPECT_EQ(triangles.size(), 12u) << "each square on its own";

    Shape open;
    open.AddLoop(Rectangle(0, 0, 1, 1));
    open.points.push_back({5, 5});
    open.points.push_back({6, 5});
    // The square took indices 0 to 3, so the two extra points are 4 and 5.
    open.edges.push_back({4, 5});  // a dangling segment
    triangles.clear();
    EXPECT_EQ(triangulator.Triangulate(open.points, open.edges, triangles), CapStatus::Partial);
    EXPECT_EQ(triangles.size(), 6u) << "the closed square still filled";

    Shape bowtie;  // one outline crossing itself
    // The sides (0, 0)-(2, 2) and (2, 0)-(0, 2) cross at (1, 1), where there is no point. The two
    // lobes turn opposite ways and their signed areas cancel to 0; no triangles are expected.
    bowtie.AddLoop({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    triangles.clear();
    EXPECT_EQ(triangulator.Triangulate(bowtie.points, bowtie.edges, triangles), CapStatus::Partial);
    EXPECT_TRUE(triangles.empty());
}

}  // namespace
