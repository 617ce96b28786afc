// Type queries by class name. A class carries a static CLASS_NAME, a virtual
// GetTEVClassName returning it and a virtual Is answering true for its own CLASS_NAME
// and for every base's. Names are compared by address, never by text, so callers pass
// the constant itself: `if (obj->Is(Foo::CLASS_NAME)) static_cast<Foo*>(obj)`.
//
// Use, in a public section of the class body:
//   KILN_CLASS_NAME_ROOT()            first class of a hierarchy that answers Is
//   KILN_CLASS_NAME(Base)             a class that also answers for Base's names
//   KILN_CLASS_NAME2(Base1, Base2)    a class that answers for two bases' names
// and once, in the class's source file:
//   KILN_DEFINE_CLASS_NAME(Ns::Foo, "Foo")
// A class that declares none answers with its base's name.
#ifndef KILN_CLASSNAME_H
#define KILN_CLASSNAME_H

#define KILN_CLASS_NAME_ROOT()                   \
    static const char* const CLASS_NAME;         \
    virtual bool Is(const char* className) const \
    {                                            \
        return className == CLASS_NAME;          \
    }                                            \
    virtual const char* GetTEVClassName() const  \
    {                                            \
        return CLASS_NAME;                       \
    }

#define KILN_CLASS_NAME(Base)                                  \
    static const char* const CLASS_NAME;                       \
    bool Is(const char* className) const override              \
    {                                                          \
        return className == CLASS_NAME || Base::Is(className); \
    }                                                          \
    const char* GetTEVClassName() const override               \
    {                                                          \
        return CLASS_NAME;                                     \
    }

#define KILN_CLASS_NAME2(Base1, Base2)                                                  \
    static const char* const CLASS_NAME;                                                \
    bool Is(const char* className) const override                                       \
    {                                                                                   \
        return className == CLASS_NAME || Base1::Is(className) || Base2::Is(className); \
    }                                                                                   \
    const char* GetTEVClassName() const override                                        \
    {                                                                                   \
        return CLASS_NAME;                                                              \
    }

// One definition, so the name has one address in the whole program.
#define KILN_DEFINE_CLASS_NAME(Class, Text) const char* const Class::CLASS_NAME = Text

#endif
