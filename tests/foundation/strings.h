#pragma once
// String resources of the foundation tests.

#define IDS_TEST_SHORT 101
#define IDS_TEST_LONG 102
