// Roots of the class tree: every event sender is a TObject; TPersistent objects can copy
// their published state from another object of a matching class.
#pragma once

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

class TPersistent : public TObject {
public:
    // Copies the state of source when the classes match; returns false (and changes nothing)
    // otherwise.
    virtual bool Assign(const TPersistent* source) { return source == this; }
};
