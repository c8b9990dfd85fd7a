// The program of the version fixtures: only its file matters.
int main()
{
    return 0;
}
