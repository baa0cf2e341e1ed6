#pragma once
// For the reader's own units: inside a SceneParser member, reads the next
// token and stops on `!strcmp(token, "<keyword>")` unless it is the keyword;
// the report names the calling section and line.
#define EXPECT_TOKEN(keyword) expectToken(keyword, __FILE__, __LINE__, __func__)
