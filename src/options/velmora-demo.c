/* velmora-demo has no code of its own: its entry point is the main that velmora exports. */
int main(int argc, char** argv);
