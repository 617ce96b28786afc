// The executable's runner: hands the command line to the platform layer's entry.
extern "C" int SDL_main(int argc, char** argv);

int main(int argc, char** argv)
{
    return SDL_main(argc, argv);
}
