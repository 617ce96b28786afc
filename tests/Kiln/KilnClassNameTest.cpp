/*
 * Checks that an object asked through a base pointer or reference reports the name of its own
 * class and accepts that name and those of its bases. A small family of structs takes the class
 * name macros, and one definition per name at namespace scope gives each CLASS_NAME a single
 * address. The tests rely on that address, because names are matched by pointer and not by text.
 */
#include <gtest/gtest.h>

#include "Kiln/KilnClassName.h"

namespace {

struct Shape {
    virtual ~Shape() = default;
    KILN_CLASS_NAME_ROOT()
};
struct Polygon : Shape {
    KILN_CLASS_NAME(Shape)
};
struct Square : Polygon {
    KILN_CLASS_NAME(Polygon)
};
// Declares nothing, so it answers with its base's name.
struct PlainSquare : Square {};

struct ClassNameListener {
    virtual ~ClassNameListener() = default;
    KILN_CLASS_NAME_ROOT()
};
struct ListeningSquare : Square, ClassNameListener {
    // Both bases are listed because a name may lie on either branch: Polygon is reached through
    // Square, ClassNameListener only through the second base.
    KILN_CLASS_NAME2(Square, ClassNameListener)
};

KILN_DEFINE_CLASS_NAME(Shape, "Shape");
KILN_DEFINE_CLASS_NAME(Polygon, "Polygon");
KILN_DEFINE_CLASS_NAME(Square, "Square");
KILN_DEFINE_CLASS_NAME(ClassNameListener, "ClassNameListener");
KILN_DEFINE_CLASS_NAME(ListeningSquare, "ListeningSquare");

TEST(ClassName, AnswersForItselfAndEveryBase)
{
    struct Case {
        const Shape* object;
        const char* name;
        bool polygon;
        bool square;
    };
    Shape shape;
    Polygon polygon;
    Square square;
    PlainSquare plain;
    for (Case c : {Case{&shape, Shape::CLASS_NAME, false, false}, Case{&polygon, Polygon::CLASS_NAME, true, false},
                   Case{&square, Square::CLASS_NAME, true, true}, Case{&plain, Square::CLASS_NAME, true, true}}) {
        SCOPED_TRACE(c.name);
        // EXPECT_EQ on two char pointers compares addresses, so plain has to return the very
        // pointer held in Square::CLASS_NAME.
        EXPECT_EQ(c.object->GetTEVClassName(), c.name);
        EXPECT_TRUE(c.object->Is(Shape::CLASS_NAME));
        EXPECT_EQ(c.object->Is(Polygon::CLASS_NAME), c.polygon);
        EXPECT_EQ(c.object->Is(Square::CLASS_NAME), c.square);
        EXPECT_FALSE(c.object->Is(ClassNameListener::CLASS_NAME));
        EXPECT_FALSE(c.object->Is(nullptr));
    }
}

TEST(ClassName, TwoBasesAnswerThroughEitherFace)
{
    ListeningSquare both;
    // The two references name different base subobjects of one object, so each call has to reach
    // the overrides in ListeningSquare.
    const Shape& asShape = both;
    const ClassNameListener& asListener = both;
    for (const char* name : {ListeningSquare::CLASS_NAME, Square::CLASS_NAME, Polygon::CLASS_NAME, Shape::CLASS_NAME,
                             ClassNameListener::CLASS_NAME}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(asShape.Is(name));
        EXPECT_TRUE(asListener.Is(name));
    }
    EXPECT_EQ(asShape.GetTEVClassName(), ListeningSquare::CLASS_NAME);
    EXPECT_EQ(asListener.GetTEVClassName(), ListeningSquare::CLASS_NAME);
}

// Names are told apart by address: the same text elsewhere is another name.
TEST(ClassName, SameTextInAnotherBufferDoesNotMatch)
{
    Square square;
    char copy[] = "Square";
    EXPECT_STREQ(square.GetTEVClassName(), copy);
    EXPECT_FALSE(square.Is(copy));
    EXPECT_TRUE(square.Is(Square::CLASS_NAME));
}

}  // namespace
