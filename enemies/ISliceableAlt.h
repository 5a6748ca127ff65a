#pragma once
// ISliceableAlt: something that reacts by itself when the sword cuts it, instead of having its
// mesh cut (an enemy dies, an explosive blows up, an arrow vanishes).

class ISliceableAlt {
public:
    virtual ~ISliceableAlt() = default;
    // The sword has cut this object.
    virtual void OnSlice() = 0;
};
