// The filter-design library: clock determination, magnitude compensation, complete responses.
#pragma once
