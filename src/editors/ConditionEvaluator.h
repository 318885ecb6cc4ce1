#pragma once

// What a field of an ini dialog asks of its dialog: evaluate the enable
// conditions of all fields again (a combo box does after it shows the
// stored value).
class ConditionEvaluator
{
public:
    virtual ~ConditionEvaluator() = default;
    virtual void evaluateConditions() = 0;
};
