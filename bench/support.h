// Shared by the benchmarks: generated C files and a display for the views.
#pragma once
