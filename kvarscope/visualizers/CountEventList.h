#pragma once
// The value type of the counting-line visualizer's "cntEventList" output,
// which a graph may wire but on which nothing is sent.

struct CountEventList
{
};
