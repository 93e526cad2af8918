// glfw_callbacks.h: the callbacks OpenWindow registers on every window. Each
// forwards to the host's KeyEvent or MouseEvent through currentHost.
#pragma once

struct GLFWwindow;

void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);
void OnChar(GLFWwindow* window, unsigned int codePoint);
void OnMouseButton(GLFWwindow* window, int button, int action, int mods);
void OnScroll(GLFWwindow* window, double xOffset, double yOffset);
void OnCursorPos(GLFWwindow* window, double x, double y);
void OnWindowClose(GLFWwindow* window);
void OnWindowSize(GLFWwindow* window, int width, int height);
void OnWindowRefresh(GLFWwindow* window);
