#pragma once
// A circular gauge that shows a fill from 0 to 1; the main screen's gauge widgets implement it.

namespace nomlet {

class IProgressGauge {
public:
    virtual ~IProgressGauge() = default;
    virtual void SetFillAmount(float fill) = 0;

protected:
    IProgressGauge() = default;
    IProgressGauge(const IProgressGauge&) = default;
    IProgressGauge& operator=(const IProgressGauge&) = default;
};

} // namespace nomlet
